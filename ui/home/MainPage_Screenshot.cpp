// The home screen's screenshot writer.

#include <cstdio>

#include "platform/render/Imaging.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage.h"

std::wstring Screenshot_File_Name(const platform::System_Time& t) {
    wchar_t name[64];
    std::swprintf(name, std::size(name), L"%02d_%02d_%04d_%02d_%02d_%02d.jpg", t.wDay, t.wMonth, t.wYear,
                  t.wHour, t.wMinute, t.wSecond);
    return name;
}

platform::xaml::HRESULT MainPage::Save_Screenshot(std::wstring format_word) {
    const platform::System_Time now = platform::Get_Local_Time();
    // The folder comes with its separator at the end and is made when missing.
    const std::wstring path =
        Configuration_Setting_Mapper::get_Instance()->Get_Current_Screen_Path() + Screenshot_File_Name(now);
    // The capture, the choice of the encoder by image type and the outcomes of each step are
    // the imaging layer's; the page shows the path where they say so.
    const platform::render::Screen_Image_Result saved =
        platform::render::Save_Screen_Image(path, format_word);
    if (saved.show_path) Show_Info_Message_From_Any_Thread(path);
    return saved.result;
}

platform::xaml::HRESULT MainPage::Home_Screenshot_Click(platform::xaml::Element* sender,
                                                        platform::xaml::Routed_Event_Args* args) {
    if (sender == nullptr || args == nullptr) return platform::xaml::E_INVALIDARG;
    (void)Save_Screenshot(L"jpg");
    return platform::xaml::E_NOTIMPL;
}
