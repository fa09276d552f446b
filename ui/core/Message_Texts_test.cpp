#include "ui/core/Message_Texts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "settings/messages/Default_Language_Table.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Program_Tables.h"
#include "ui/core/testing/Core_Test_Support.h"

namespace {

using namespace std::string_literals;

constexpr std::wstring_view Folder = L"\\NANDFlash\\0409\\";

// Each test's device root starts with an empty table, as a freshly started program does.
class Message_Texts_Test : public core_test::Device_Root_Test {
protected:
    void SetUp() override { Make_Folders(L"\\NANDFlash\\0409"); }

    void Write_Messages(std::string_view bytes) { Write_File(std::wstring(Folder) + L"Messages.txt", bytes); }
};

struct Line_Case {
    const char* what;
    std::wstring line;
    std::wstring id;
    std::wstring text;
};

TEST(Message_Line, SplitsAsTheDeviceReaderDoes) {
    const Line_Case cases[] = {
        {"id and text", L"1001;250 Samples/Sec", L"1001", L"250 Samples/Sec"},
        {"a further separator ends the text", L"1001;first;second", L"1001", L"first"},
        {"no separator: empty text", L"1001", L"1001", L""},
        {"empty line: empty id", L"", L"", L""},
        {"leading and repeated separators are skipped", L";;HOME_TBI_100;;Home", L"HOME_TBI_100", L"Home"},
        {"blanks are kept", L" 15084 ; Settings ", L" 15084 ", L" Settings "},
        {"text ends at a carriage return", L"7;abc\rdef", L"7", L"abc"},
        {"NULs are dropped", L"8\0;x\0y"s, L"8", L"xy"},
        {"only separators", L";;;", L"", L""},
    };
    for (const auto& c : cases) {
        auto entry = message_texts_detail::Parse_Line(c.line);
        EXPECT_EQ(entry.id, c.id) << c.what;
        EXPECT_EQ(entry.text, c.text) << c.what;
    }
}

TEST_F(Message_Texts_Test, LoadsIdsAndTextsOfEveryLineKind) {
    // CR LF lines, a line with LF alone, ISO 8859-1 letters (é, °) and a shorter last line
    // without its line end.
    Write_Messages(
        "1001;250 Samples/Sec\r\n"
        "2001;Caf\xE9 \xB0"
        "C\r\n"
        "3001;one;two\r\n"
        "4001\n"
        "5001;a much longer line than the last one\r\n"
        "6001;ab");
    EXPECT_EQ(Load_Message_Table(std::wstring(Folder)), 0);

    EXPECT_EQ(Message_Text(L"1001"), L"250 Samples/Sec");
    EXPECT_EQ(Message_Text(L"2001"), L"Caf\u00E9 \u00B0C");
    EXPECT_EQ(Message_Text(L"3001"), L"one");
    EXPECT_EQ(Message_Text(L"4001"), L"");
    EXPECT_EQ(Message_Text(L"6001"), L"ab");
    std::wstring out = L"stale";
    EXPECT_EQ(Get_Message_Text(L"1001", out), 0);
    EXPECT_EQ(out, L"250 Samples/Sec");
}

TEST_F(Message_Texts_Test, UnknownAndMissingGiveEmptyTextsEveryTime) {
    EXPECT_EQ(Load_Message_Table(L"\\NANDFlash\\0999\\"), 0);  // no such file: nothing loaded
    std::wstring out = L"stale";
    EXPECT_EQ(Get_Message_Text(L"9999", out), 0);
    EXPECT_EQ(out, L"");
    out = L"stale";
    EXPECT_EQ(Get_Message_Text(L"9999", out), 0);
    EXPECT_EQ(out, L"");
}

TEST_F(Message_Texts_Test, ALaterLoadOverlaysAndKeepsWhatItLacks) {
    Write_Messages("1;first\r\n2;second\r\n");
    ASSERT_EQ(Load_Message_Table(std::wstring(Folder)), 0);
    Write_Messages("2;changed\r\n3;third\r\n");
    ASSERT_EQ(Load_Message_Table(std::wstring(Folder)), 0);
    EXPECT_EQ(Message_Text(L"1"), L"first");
    EXPECT_EQ(Message_Text(L"2"), L"changed");
    EXPECT_EQ(Message_Text(L"3"), L"third");
}

TEST_F(Message_Texts_Test, ALookedUpUnknownIdIsFilledByALaterLoad) {
    EXPECT_EQ(Message_Text(L"HOME_TBI_100"), L"");
    Write_Messages("HOME_TBI_100;Home\r\n");
    ASSERT_EQ(Load_Message_Table(std::wstring(Folder)), 0);
    EXPECT_EQ(Message_Text(L"HOME_TBI_100"), L"Home");
}

// The next test of a suite runs on a device root of its own: it sees none of the texts loaded on
// the root before it, and its own load leaves those of the first root as they were.
TEST_F(Message_Texts_Test, AnotherDeviceRootStartsFromAnEmptyTable) {
    Write_Messages("HOME_TBI_100;Home\r\n");
    ASSERT_EQ(Load_Message_Table(std::wstring(Folder)), 0);
    {
        platform::testing::Temp_Device_Root next_test;
        EXPECT_EQ(Message_Text(L"HOME_TBI_100"), L"");
        Make_Folders(L"\\NANDFlash\\0409");
        Write_Messages("HOME_TBI_100;Start\r\n");
        ASSERT_EQ(Load_Message_Table(std::wstring(Folder)), 0);
        EXPECT_EQ(Message_Text(L"HOME_TBI_100"), L"Start");
    }
    EXPECT_EQ(Message_Text(L"HOME_TBI_100"), L"Home");
}

TEST_F(Message_Texts_Test, LookupsOfUnknownIdsFromManyThreadsDuringALoadAreSafe) {
    std::string file;
    for (int i = 0; i < 999; ++i) file += std::to_string(i) + ";text " + std::to_string(i) + "\r\n";
    Write_Messages(file);
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&stop, t] {
            for (int n = 0; !stop; ++n) {
                (void)Message_Text(L"unknown_" + std::to_wstring(t) + L"_" + std::to_wstring(n));
                (void)Message_Text(L"5");
            }
        });
    }
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Load_Message_Table(std::wstring(Folder)), 0);
    stop = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(Message_Text(L"998"), L"text 998");
}

// The file the settings library writes from its built-in English block fills the choice lists.
TEST_F(Message_Texts_Test, ChoiceListsFromTheBuiltInEnglishFile) {
    // Before a load every entry of a list is empty.
    for (const auto& text : program_tables::Texts_Of(program_tables::Sampling_Rates)) EXPECT_EQ(text, L"");

    const auto* block = settings::messages::Default_Language_Block(0);
    ASSERT_NE(block, nullptr);
    Write_Messages(settings::messages::Format_Messages_File(*block));
    ASSERT_EQ(Load_Message_Table(std::wstring(Folder)), 0);

    const auto rates = program_tables::Texts_Of(program_tables::Sampling_Rates);
    ASSERT_EQ(rates.size(), 16u);
    EXPECT_EQ(program_tables::Sampling_Rates.front(), L"1000");
    EXPECT_EQ(program_tables::Sampling_Rates.back(), L"1015");
    EXPECT_EQ(rates[0], L"500 Samples/Sec");
    EXPECT_EQ(rates[2], L"125 Samples/Sec");
    EXPECT_EQ(program_tables::Languages.size(), 9u);
    EXPECT_EQ(program_tables::Months.size(), 12u);
    EXPECT_EQ(program_tables::Texts_Of(program_tables::Languages)[0], L"English");
    EXPECT_EQ(program_tables::Texts_Of(program_tables::Months)[0], L"Jan");
    for (const auto& text : program_tables::Texts_Of(program_tables::Voltage_Ranges)) EXPECT_NE(text, L"");
}

// Japanese, Korean and Chinese carry placeholder texts without the numbered messages: a
// question or confirmation is told in English rather than left empty; other texts they lack stay
// empty here (captions have Caption_Text).
// The blocks that carry only placeholder texts hold some numbered messages under IDS keys of their
// own: those are told in the block's words (without the blank some of them start with), the
// others in English.
TEST_F(Message_Texts_Test, ANumberedMessageALanguageLacksIsToldUnderItsOwnKeyOrInEnglish) {
    const auto* english = settings::messages::Default_Language_Block(0);
    ASSERT_NE(english, nullptr);
    Write_Messages(settings::messages::Format_Messages_File(*english));
    ASSERT_EQ(Load_Message_Table(std::wstring(Folder)), 0);
    const std::wstring stop_question = Message_Text(L"15092");
    const std::wstring password_lengths = Message_Text(L"15056");
    ASSERT_NE(stop_question, L"");
    ASSERT_NE(password_lengths, L"");

    for (const int language : {6, 7, 8}) {
        // A device of its own for each language, as a device switched to it starts afresh.
        platform::testing::Temp_Device_Root device;
        Make_Folders(L"\\NANDFlash\\0409");
        const auto* block = settings::messages::Default_Language_Block(language);
        ASSERT_NE(block, nullptr);
        Write_Messages(settings::messages::Format_Messages_File(*block));
        ASSERT_EQ(Load_Message_Table(std::wstring(Folder)), 0);
        struct Case {
            const wchar_t* id;
            std::wstring told;
        };
        const Case cases[] = {
            {L"15003", L"Configura\u00E7\u00F5es salvas com sucesso"},
            {L"15082", L"Configura\u00E7\u00F5es do Grupo de exibi\u00E7\u00E3o aplicadas."},
            {L"15081", L"Configura\u00E7\u00E3o dos canais salva com sucesso."},
            {L"15171", L"Endere\u00E7o IP incorreto"},
            {L"15092", stop_question},     // no counterpart
            {L"15056", password_lengths},  // its counterpart gives other lengths
        };
        for (const Case& c : cases) {
            std::wstring out;
            EXPECT_EQ(Get_Message_Text(c.id, out), 0);
            EXPECT_EQ(out, c.told) << language << " " << platform::To_Utf8(c.id);
        }
        EXPECT_EQ(Message_Text(L"99999"), L"");  // no language has it
    }
}

// The engine may have made the events first: the program then opens the same ones.
TEST_F(Message_Texts_Test, ProgramEventsAreTheOnesAnotherProgramMade) {
    auto engine_alarms = platform::Named_Event::Create_Or_Open(named_objects::Alarm_State_Change);
    ASSERT_TRUE(engine_alarms);
    Program_Wide_Events events = Open_Program_Events();
    ASSERT_TRUE(events.Alarm_State_Change && events.Update_Wifi_Stat);
    ASSERT_TRUE(events.Alarm_State_Change.Set());
    EXPECT_EQ(engine_alarms.Wait(platform::testing::Fault_Limit_Ms), platform::Wait_Result::Signalled);
}

// A page as the caption rows see one: element members of several kinds, one never bound.
struct Captioned_Page {
    std::shared_ptr<platform::xaml::TextBlock> label = std::make_shared<platform::xaml::TextBlock>();
    std::shared_ptr<platform::xaml::Button> flat = std::make_shared<platform::xaml::Button>();
    std::shared_ptr<platform::xaml::RadioButton> choice = std::make_shared<platform::xaml::RadioButton>();
    std::shared_ptr<platform::xaml::Button> tool = std::make_shared<platform::xaml::Button>();
    std::shared_ptr<platform::xaml::TextBlock> head = std::make_shared<platform::xaml::TextBlock>();
    std::shared_ptr<platform::xaml::TextBlock> unbound;
};

TEST_F(Message_Texts_Test, CaptionRowsPutEachTextWhereItsElementShowsIt) {
    Write_Messages("L1;Label\r\nB1;Flat\r\nR1;Choice\r\nT1;Tool\r\n");
    ASSERT_EQ(Load_Message_Table(std::wstring(Folder)), 0);
    using page_captions::As_Tag;
    using page_captions::Fixed_Text;
    const page_captions::Caption_Row<Captioned_Page> rows[] = {
        {&Captioned_Page::label, L"L1"},
        {&Captioned_Page::flat, L"B1"},
        {&Captioned_Page::choice, L"R1"},
        {&Captioned_Page::tool, As_Tag{L"T1"}},
        {&Captioned_Page::head, Fixed_Text{L"Time"}},
        {&Captioned_Page::unbound, L"L1"},
    };
    Captioned_Page page;
    page_captions::Set_Captions(page, rows);
    struct Shown_Case {
        const char* what;
        std::wstring shown;
        std::wstring expected;
    };
    const Shown_Case cases[] = {
        {"a text block's text", page.label->Get_Text(), L"Label"},
        {"a button's content", page.flat->Get_Content(), L"Flat"},
        {"a radio button's content", page.choice->Get_Content(), L"Choice"},
        {"a toolbar button's tag", page.tool->Get_Tag(), L"Tool"},
        {"a toolbar button's content stays", page.tool->Get_Content(), L""},
        {"a fixed English text", page.head->Get_Text(), L"Time"},
    };
    for (const Shown_Case& c : cases) EXPECT_EQ(c.shown, c.expected) << c.what;
    EXPECT_EQ(page.unbound, nullptr) << "an unbound element is passed over";
}

}  // namespace
