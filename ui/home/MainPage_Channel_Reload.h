#pragma once

class MainPage;

// The channel change that another program announces (the server, for a PC's add, edit or
// delete): when the channel list differs from what the page shows, the page reloads channels,
// rows, groups, alarms' places and tiles as after its own save. The page's own saves, which the
// library announces as well, find the rows already showing the list and change nothing. On the
// UI thread.
void Reload_Changed_Channels(MainPage& page);
