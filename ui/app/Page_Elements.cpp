/*
 * Turns the names a Binder could not bind into one result for the page.
 */
#include "ui/app/Page_Elements.h"

#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"

namespace page_elements {

platform::xaml::HRESULT Binder::Result() const {
    // The list is not cleared, so a second call traces the same names again.
    for (const std::wstring& name : missing_) {
        platform::trace::Debug_Output("KAVRIui: " + std::string(list_) + ": the markup has no element " +
                                      platform::To_Utf8(name) + " of its kind");
    }
    return missing_.empty() ? platform::xaml::S_OK : platform::xaml::E_FAIL;
}

}  // namespace page_elements
