/*
 * Fills the lists of the device-settings pages and hands out the home page. Fill_List looks up the
 * message texts first and leaves the refilling to Fill_List_Texts, so both treat a null list
 * alike.
 */
#include "ui/device/Device_Page_Support.h"

#include "ui/core/Message_Texts.h"
#include "ui/core/Utility_Manager.h"
#include "ui/device/Device_Home.h"

namespace device_page {

namespace {
// Every list entry of the device-settings pages is a finger's height.
constexpr float Item_Height = 40.0F;
}  // namespace

std::shared_ptr<Device_Home> Home() { return Device_Home_Of(); }

void Fill_List_Texts(platform::xaml::ComboBox* list, std::span<const std::wstring> texts) {
    if (list == nullptr) return;
    auto items = list->Get_Items();
    items.Clear();
    // The old entries are already gone at this point, so without a current application the list
    // stays empty.
    platform::xaml::Application* application = platform::xaml::Application::Current();
    if (application == nullptr) return;
    const auto utility = Utility_Manager::get_Instance();
    int position = 0;
    for (const std::wstring& text : texts) {
        utility->Add_ComboBox_Item(items, text, position++, *application, Item_Height);
    }
}

void Fill_List(platform::xaml::ComboBox* list, std::span<const std::wstring_view> ids) {
    std::vector<std::wstring> texts;
    texts.reserve(ids.size());
    for (std::wstring_view id : ids) texts.push_back(Message_Text(std::wstring(id)));
    Fill_List_Texts(list, texts);
}

}  // namespace device_page
