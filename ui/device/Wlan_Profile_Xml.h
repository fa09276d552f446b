#pragma once

// The WLAN profile of a network in XML, after the platform's profile schema: built from a
// `Wlan_Network_Config` (starting from a built-in template and removing what does not apply) or
// parsed back into one. The connection manager stores the text as it is given.

#include <cstdint>
#include <string>

#include "ui/device/Wlan_Network_Config.h"

// Build (`build` true): `text` receives the profile of `config`. Parse: `config` is cleared and
// filled from `text`. 0 on success; 87 for a missing argument; 4317 for a text that is not XML (or
// nests deeper than any profile); 87 also when a value cannot be written (an SSID longer than 32
// bytes, a key index above 9); 24 or 87 for a profile whose SSID name is too long or empty.
// A failed build leaves `text` unchanged; a failed parse leaves the fields read so far.
[[nodiscard]] std::uint32_t Wlan_Profile_Xml(Wlan_Network_Config* config, bool build, std::wstring* text);

// The node ids of the profile's elements (the document itself is 17); -1 for another name.
// `name` is a local name.
int Wlan_Profile_Node_Id(std::string_view name);
