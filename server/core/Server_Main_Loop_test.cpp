#include "server/core/Server_Main_Loop.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "common/shared_state/Shared_State.h"
#include "platform/clock/Test_Clock.h"
#include "platform/drivers/Usb_Cable.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/core/USB_Server.h"
#include "server/core/testing/Server_Test_Support.h"
#include "settings/Configuration_Manager.h"
#include "settings/session/Session_Record.h"

namespace server {
namespace {

using testing::Eventually;
using testing::On_Wire;

// The network link's steps as the loop sees them: counted, and serving the turn when told to.
class Fake_Link final : public Main_Loop_Link {
public:
    void Queue_Step() override { ++queue_steps; }
    bool Link_Turn(std::uint16_t model_number) override {
        last_model = model_number;
        return serving;
    }
    int queue_steps = 0;
    std::uint16_t last_model = 0xFFFF;
    bool serving = false;
};

// The server's main thread and USB thread against a port in memory; the test plays the board (the
// cable's state), the PC (the port) and the touch-screen program (the queues).
class Main_Loop : public ::testing::Test {
protected:
    Main_Loop()
        : commands(state),
          usb(state, port),
          loop(
              commands, usb,
              [this](Serial_Port& stream) {
                  ++pump_calls;
                  if (!stream_frame.empty()) (void)stream.Write(stream_frame);
              },
              &link) {
        loop.Start_Up();
    }

    void Plug() {
        std::uint32_t before = usb.Connection_Count();
        port.Plug_Cable();
        ASSERT_TRUE(cable_state.State(true, port.Plug_Number()));
        ASSERT_TRUE(Eventually([&] { return usb.Connection_Count() > before && port.Is_Open(); }));
    }
    void Pull() {
        port.Pull_Cable();
        ASSERT_TRUE(cable_state.State(false, 0));
        ASSERT_TRUE(Eventually([&] { return !usb.Is_Connected() && !port.Is_Open(); }));
    }
    // The PC sends `request` and the loop turns until the reply has come (or a few turns passed).
    std::string Exchange(std::string_view request, int turns = 3) {
        port.Send(request);
        for (int i = 0; i < turns; ++i) loop.Turn();
        return port.Take_Output();
    }
    // Whether the engine was told (by its record's event) and the record asks for this stream.
    bool Engine_Told_Stream(bool wanted) {
        if (engine_stream.Changed().Wait(platform::testing::Fault_Limit_Ms) !=
            platform::Wait_Result::Signalled)
            return false;
        const auto record = engine_stream.Read();
        return record && (record->value == shared_state::Stream_Wanted) == wanted;
    }
    std::vector<int> Medium_Bytes() {
        std::vector<int> bytes;
        std::uint8_t byte = 0;
        while (Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_type_info, &byte))
            bytes.push_back(byte);
        return bytes;
    }

    platform::testing::Temp_Device_Root root;
    platform::testing::Test_Clock clock;  // the loop's idle sleeps pass at once
    // Held as the touch-screen program and the acquisition engine hold them.
    Queue_Handle comm_type_info =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Comm_Type_Info);
    platform::Named_Event comm_type_event =
        platform::Named_Event::Create_Or_Open(named_objects::Comm_Type_Event);
    shared_state::Shared_State engine_stream = shared_state::Shared_State::Open(shared_state::Data_Acq);
    // The cable as the board states it to the drivers: the plug in, 0 none.
    platform::Usb_Cable cable_state = platform::Usb_Cable::Open();

    Server_State state;
    testing::Fake_Serial_Port port;
    Command_Server commands;
    USB_Server usb;
    std::atomic<int> pump_calls{0};
    std::string stream_frame;  // what each turn of the pump writes, when anything
    Fake_Link link;
    Server_Main_Loop loop;
};

TEST_F(Main_Loop, ConnectDisconnectConnectOpensTwiceClosesOnce) {
    Plug();
    EXPECT_TRUE(usb.Is_Connected());
    Pull();
    Plug();
    EXPECT_EQ(port.Opens(), 2);
    EXPECT_EQ(port.Closes(), 1);
    EXPECT_EQ(Exchange("% 0 0 00561 BMODE ?;\r"), On_Wire("0xA5 0x00 0x00 00561 8 BMODE 1; "));
}

TEST_F(Main_Loop, NothingIsReadWhileNoCableIsPlugged) {
    port.Send("% 0 0 00561 BMODE ?;\r");
    ASSERT_TRUE(port.Open());  // even an open port is not read without the cable's state
    for (int i = 0; i < 3; ++i) loop.Turn();
    EXPECT_EQ(port.Take_Output(), "");
}

TEST_F(Main_Loop, CablePullWhileStreamingDuringARemoteLink) {
    ASSERT_TRUE(platform::registry::Provision());
    Plug();
    // The cable's log-in makes its account current until the pull.
    EXPECT_EQ(Exchange("% 0 0 00501 NAME kavri; PSW brisk;\r"),
              On_Wire("0xA5 0x00 0x00 00501 12 ERRID 15001; "));
    EXPECT_EQ(Param_Store::Session_Record::Current_User(), L"kavri");
    EXPECT_EQ(Exchange("% 0 0 00101 CONN 1;\r"), On_Wire("0xA5 0x00 0x00 00101 12 ERRID 15001; "));
    EXPECT_EQ(comm_type_event.Wait(platform::testing::Fault_Limit_Ms), platform::Wait_Result::Signalled);
    EXPECT_EQ(Exchange("% 0 0 00557 DATA 1;\r", 1), On_Wire("0xA5 0x00 0x00 00557 12 ERRID 15001; "));
    EXPECT_TRUE(state.Session.Streaming());
    EXPECT_EQ(pump_calls, 1);
    loop.Turn();
    EXPECT_EQ(pump_calls, 2);  // streaming turns run the pump without a request

    Pull();
    EXPECT_FALSE(state.Session.Streaming());
    EXPECT_TRUE(Engine_Told_Stream(false));
    EXPECT_EQ(comm_type_event.Wait(platform::testing::Fault_Limit_Ms), platform::Wait_Result::Signalled);
    EXPECT_EQ(Medium_Bytes(), (std::vector<int>{2, 0}));
    EXPECT_TRUE(usb.Is_Logout_Pending());

    for (int i = 0; i < 3; ++i) loop.Turn();
    EXPECT_EQ(commands.Logout_Count(), 1u);
    EXPECT_FALSE(usb.Is_Logout_Pending());
    EXPECT_EQ(pump_calls, 2);
    EXPECT_FALSE(state.Session.Remote_Link_Open());
    // Set once: nothing more waits.
    EXPECT_EQ(engine_stream.Changed().Wait(100), platform::Wait_Result::Timed_Out);
    EXPECT_EQ(comm_type_event.Wait(100), platform::Wait_Result::Timed_Out);
    std::wstring user;
    (void)Param_Store::Configuration_Manager().Get_Current_User_Path(user);
    EXPECT_EQ(user, L"GUEST");
}

// A heartbeat as a cable's first request shows the link on the screen, as CONN 1 does; the link
// ends with the cable (the screen is told, and counts the idle time again), and the next cable's
// heartbeat shows its own.
TEST_F(Main_Loop, AHeartbeatsLinkEndsWithItsCableAndTheNextCablesHeartbeatShowsItsOwn) {
    ASSERT_TRUE(platform::registry::Provision());
    for (const char* cable : {"first cable", "next cable"}) {
        SCOPED_TRACE(cable);
        Plug();
        EXPECT_EQ(Exchange("% 0 0 00102 HBEAT;\r"), On_Wire("0xA5 0x00 0x00 00102 12 ERRID 15001; "));
        EXPECT_EQ(comm_type_event.Wait(platform::testing::Fault_Limit_Ms), platform::Wait_Result::Signalled);
        EXPECT_EQ(Medium_Bytes(), (std::vector<int>{2}));
        Pull();
        EXPECT_EQ(comm_type_event.Wait(platform::testing::Fault_Limit_Ms), platform::Wait_Result::Signalled)
            << "the screen still shows the link of the cable pulled";
        EXPECT_EQ(Medium_Bytes(), (std::vector<int>{0}));
    }
    EXPECT_EQ(commands.Logout_Count(), 0u);
}

// On a busy device the USB thread can come late to a cable pulled and plugged back quickly: both
// notifications wait for it, and the port it opens may hold a plug that went already. Each pull
// is taken before the plug after it (the first ends the remote link and logs out), and the last
// plug keeps its open port, so the PC's next request is answered.
TEST_F(Main_Loop, ACablePulledAndPluggedBackWhileTheThreadIsBusyKeepsThePortOpen) {
    ASSERT_TRUE(platform::registry::Provision());
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"alice"));
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00101 CONN 1;\r"), On_Wire("0xA5 0x00 0x00 00101 12 ERRID 15001; "));
    EXPECT_EQ(comm_type_event.Wait(platform::testing::Fault_Limit_Ms), platform::Wait_Result::Signalled);
    (void)Medium_Bytes();

    // The cable pulled and plugged again; the next plug's opening holds the thread while that
    // plug goes and another comes.
    port.Hold_Opens(true);
    port.Pull_Cable();
    ASSERT_TRUE(cable_state.State(false, 0));
    port.Plug_Cable();
    ASSERT_TRUE(cable_state.State(true, port.Plug_Number()));
    ASSERT_TRUE(Eventually([&] { return port.Opens_Started() == 2; }));
    port.Pull_Cable();
    ASSERT_TRUE(cable_state.State(false, 0));
    port.Plug_Cable();
    ASSERT_TRUE(cable_state.State(true, port.Plug_Number()));
    port.Hold_Opens(false);

    // The first pull, taken: the remote link has ended and the touch-screen program was told.
    EXPECT_EQ(comm_type_event.Wait(20000), platform::Wait_Result::Signalled);
    EXPECT_EQ(Medium_Bytes(), (std::vector<int>{0}));
    EXPECT_FALSE(state.Session.Remote_Link_Open());
    // The plug the held opening found gone is ended, and the last one opened after it.
    EXPECT_TRUE(Eventually([&] { return usb.Is_Connected() && port.Is_Open() && port.Opens() == 3; }))
        << "opens " << port.Opens() << ", closes " << port.Closes() << ", open " << port.Is_Open();
    EXPECT_EQ(Exchange("% 0 0 00561 BMODE ?;\r"), On_Wire("0xA5 0x00 0x00 00561 8 BMODE 1; "));
    EXPECT_EQ(commands.Logout_Count(), 1u);
}

// Without CONN 1 nothing is announced and nobody is logged out, but the stream is the cable's
// all the same: it ends with it, and the next cable gets no frame of it.
TEST_F(Main_Loop, CablePullWithoutARemoteLinkEndsTheStreamAndAnnouncesNothing) {
    ASSERT_TRUE(platform::registry::Provision());
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"alice"));
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00557 DATA 1;\r", 1), On_Wire("0xA5 0x00 0x00 00557 12 ERRID 15001; "));
    EXPECT_TRUE(state.Session.Streaming());
    Pull();
    EXPECT_FALSE(state.Session.Streaming());
    EXPECT_TRUE(Engine_Told_Stream(false));
    for (int i = 0; i < 3; ++i) loop.Turn();
    EXPECT_EQ(comm_type_event.Wait(100), platform::Wait_Result::Timed_Out);
    EXPECT_TRUE(Medium_Bytes().empty());
    EXPECT_EQ(commands.Logout_Count(), 0u);
    std::wstring user;
    (void)Param_Store::Configuration_Manager().Get_Current_User_Path(user);
    EXPECT_EQ(user, L"alice");

    const int pumped = pump_calls;
    Plug();
    for (int i = 0; i < 3; ++i) loop.Turn();
    EXPECT_EQ(pump_calls, pumped) << "the stream outlived its cable";
    EXPECT_EQ(port.Take_Output(), "");
}

// A request the PC sends while the network link holds the loop waits on the line; the PC that
// pulls its cable takes it along. With or without a stream, nothing of the first cable reaches
// the program on the next one, which gets the answers to its own requests only.
TEST_F(Main_Loop, WhatTheLineHeldWhenTheCableWentIsNeverAnswered) {
    struct Case {
        const char* name;
        std::string left_on_line;
    };
    const Case cases[] = {
        {"a whole request", "% 0 0 00100 VENDR ?;\r"},
        {"two requests", "% 0 0 00100 VENDR ?;\r% 0 0 00561 BMODE ?;\r"},
        {"half a request", "% 0 0 00100 VEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plug();
        link.serving = true;
        port.Send(c.left_on_line);
        for (int i = 0; i < 3; ++i) loop.Turn();
        ASSERT_EQ(port.Take_Output(), "");
        Pull();
        link.serving = false;
        for (int i = 0; i < 3; ++i) loop.Turn();
        Plug();
        EXPECT_EQ(Exchange("% 0 0 00561 BLOWL ?;\r"), On_Wire("0xA5 0x00 0x00 00561 9 BLOWL 10; "));
        Pull();
    }
}

TEST_F(Main_Loop, ALogInOverTheCableEndsWithItAlsoWithoutARemoteLink) {
    ASSERT_TRUE(platform::registry::Provision());
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00501 NAME kavri; PSW brisk;\r"),
              On_Wire("0xA5 0x00 0x00 00501 12 ERRID 15001; "));
    EXPECT_TRUE(state.Session.PC_Log_In_Made());
    Pull();
    EXPECT_TRUE(usb.Is_Logout_Pending());
    // Nothing else is told: no remote link ended.
    EXPECT_EQ(engine_stream.Changed().Wait(100), platform::Wait_Result::Timed_Out);
    EXPECT_EQ(comm_type_event.Wait(100), platform::Wait_Result::Timed_Out);
    // Plugged again at once: the log-out comes before the next connection's first request.
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00503 NAME evelyn; PSW evepass1; ROLE 1;\r"),
              On_Wire("0xA5 0x00 0x00 00503 12 ERRID 15031; "));
    EXPECT_EQ(commands.Logout_Count(), 1u);
    EXPECT_FALSE(state.Session.PC_Log_In_Made());
    std::wstring user;
    (void)Param_Store::Configuration_Manager().Get_Current_User_Path(user);
    EXPECT_EQ(user, L"GUEST");
    // The administrator logging in on the screen gives the cable no rights back.
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
    EXPECT_EQ(Exchange("% 0 0 00503 NAME evelyn; PSW evepass1; ROLE 1;\r"),
              On_Wire("0xA5 0x00 0x00 00503 12 ERRID 15031; "));
}

// A log-in on the screen ends a PC's log-in, and does not give it back when the same user is on
// the screen again later.
TEST_F(Main_Loop, ALogInOnTheScreenEndsThePcsLogIn) {
    ASSERT_TRUE(platform::registry::Provision());
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00501 NAME kavri; PSW brisk;\r"),
              On_Wire("0xA5 0x00 0x00 00501 12 ERRID 15001; "));
    EXPECT_EQ(Exchange("% 0 0 00503 NAME evelyn; PSW evepass1; ROLE 2;\r"),
              On_Wire("0xA5 0x00 0x00 00503 12 ERRID 15001; "));
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"evelyn"));
    EXPECT_EQ(Exchange("% 0 0 00503 NAME mallory; PSW mallory1; ROLE 1;\r"),
              On_Wire("0xA5 0x00 0x00 00503 12 ERRID 15031; "));
    EXPECT_FALSE(state.Session.PC_Log_In_Made());
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
    EXPECT_EQ(Exchange("% 0 0 00503 NAME mallory; PSW mallory1; ROLE 1;\r"),
              On_Wire("0xA5 0x00 0x00 00503 12 ERRID 15031; "));
    std::wstring user;
    (void)Param_Store::Configuration_Manager().Get_Current_User_Path(user);
    EXPECT_EQ(user, L"kavri");
}

// The screen's user logs out (on the screen, or logged out by a PC's CONN 1) while a PC's log-in
// made during that session lasts: the PC's account becomes the device's current user once the
// screen has loaded the guest's configuration, without waiting for the PC's next request.
TEST_F(Main_Loop, AfterTheScreensLogOutAPcsLiveLogInIsCurrentWithoutAnotherRequest) {
    ASSERT_TRUE(platform::registry::Provision());
    // The model is known, as on a running device: no turn asks the dispatcher anything by itself.
    Queue_Handle model =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Model_Number_Info);
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(model, 3));
    loop.Turn();
    ASSERT_EQ(loop.Model_Number(), 3);
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"bobby"));
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00501 NAME kavri; PSW brisk;\r"),
              On_Wire("0xA5 0x00 0x00 00501 12 ERRID 15001; "));
    const auto current = [] {
        std::wstring user;
        (void)Param_Store::Configuration_Manager().Get_Current_User_Path(user);
        return user;
    };
    EXPECT_EQ(current(), L"bobby");
    // The touch-screen program's log-out, step by step as it takes them.
    Param_Store::Session_Record::Screen_Log_Out_Began();
    (void)Param_Store::Configuration_Manager().User_Logout();
    for (int i = 0; i < 3; ++i) loop.Turn();
    // Its load of the guest's configuration is not undone from under it.
    EXPECT_EQ(current(), L"GUEST");
    Param_Store::Session_Record::Screen_Log_Out_Ended();
    for (int i = 0; i < 3; ++i) loop.Turn();
    EXPECT_EQ(current(), L"kavri");
    EXPECT_EQ(port.Take_Output(), "");
}

// The screen's log-out loads the guest's configuration and then counts its session ended; a PC's
// log-in that outlasts the screen's session then makes the PC's account current again. A PC
// request that comes in between would be answered from the guest's areas while the PC's account
// is current: it waits for the end, and is answered once the device is on the PC's account.
// Meanwhile the loop holds no lock the Modbus thread needs, and the stream goes on.
TEST_F(Main_Loop, APcRequestDuringTheScreensLogOutWaitsForItsEnd) {
    ASSERT_TRUE(platform::registry::Provision());
    Queue_Handle model =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Model_Number_Info);
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(model, 3));
    loop.Turn();
    ASSERT_EQ(loop.Model_Number(), 3);
    Param_Store::Configuration_Manager screen;
    const auto current = [] {
        std::wstring user;
        (void)Param_Store::Configuration_Manager().Get_Current_User_Path(user);
        return user;
    };
    // bobby logs in on the screen, and kavri on the PC during bobby's session.
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"bobby"));
    Plug();
    ASSERT_EQ(Exchange("% 0 0 00501 NAME kavri; PSW brisk;\r"),
              On_Wire("0xA5 0x00 0x00 00501 12 ERRID 15001; "));
    ASSERT_EQ(current(), L"bobby");
    // The touch-screen program's log-out begins; the PC streams and asks for its channels.
    Param_Store::Session_Record::Screen_Log_Out_Began();
    (void)screen.User_Logout();
    state.Session.Stream_Started(Session_Link::Cable(state.Session.Live_Cable()));
    port.Send("% 0 0 00517 CHL ?;\r");
    std::atomic<bool> stop{false};
    std::thread main_thread([&] {
        while (!stop) loop.Turn();
    });
    std::string answered;
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(std::chrono::milliseconds(300),
                                                          [&] {
                                                              answered += port.Take_Output();
                                                              return !answered.empty();
                                                          }))
        << "answered during the screen's log-out: " << answered;
    {
        // A Modbus request takes the lock meanwhile.
        auto lock = platform::Named_Mutex::Create_Or_Open(named_objects::Access_MB_Register);
        const platform::Named_Mutex_Lock hold(lock, 1000);
        EXPECT_TRUE(hold) << "the request's wait holds AccessMBRegister";
    }
    const int pumped = pump_calls.load();
    EXPECT_TRUE(Eventually([&] { return pump_calls.load() > pumped + 2; })) << "the stream stopped";
    (void)screen.Initialize_Channel(true);
    Param_Store::Session_Record::Screen_Log_Out_Ended();
    EXPECT_TRUE(Eventually([&] {
        answered += port.Take_Output();
        return answered.find(" 00517 ") != std::string::npos;
    })) << answered;
    stop = true;
    main_thread.join();
    EXPECT_EQ(current(), L"kavri");
}

TEST_F(Main_Loop, ALogInOfTheNetworkLinkIsNotEndedByTheCable) {
    ASSERT_TRUE(platform::registry::Provision());
    Plug();
    std::array<char, 600> reply{};
    (void)commands.Process_Request(nullptr, "% 0 0 00501 NAME kavri; PSW brisk;\r", reply, true);
    EXPECT_NE(std::string_view(reply.data()).find("ERRID 15001"), std::string_view::npos) << reply.data();
    ASSERT_TRUE(state.Session.PC_Log_In_Made());
    EXPECT_EQ(state.Session.PC_Log_In_Made()->link, Session_Link::Local());
    Pull();
    for (int i = 0; i < 3; ++i) loop.Turn();
    EXPECT_EQ(commands.Logout_Count(), 0u);
    std::wstring user;
    (void)Param_Store::Configuration_Manager().Get_Current_User_Path(user);
    EXPECT_EQ(user, L"kavri");
}

TEST_F(Main_Loop, ModelIsAskedEveryTurnUntilTheEngineReportsIt) {
    loop.Turn();
    loop.Turn();
    EXPECT_EQ(loop.Model_Number(), 0);
    Queue_Handle model =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Model_Number_Info);
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(model, 3));
    loop.Turn();
    EXPECT_EQ(loop.Model_Number(), 3);
    // Known now: no more queries, so a later report waits in the queue.
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(model, 4));
    loop.Turn();
    loop.Turn();
    EXPECT_EQ(loop.Model_Number(), 3);
    EXPECT_EQ(state.Model_Number, 3);
}

TEST_F(Main_Loop, CommMessageQueueLosesOneBytePerTurn) {
    Queue_Handle writer =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Comm_Message_Queue);
    for (std::uint8_t id : {7, 8, 9})
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(writer, id));
    loop.Turn();
    loop.Turn();
    Queue_Handle reader =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Comm_Message_Queue);
    std::uint8_t byte = 0;
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(reader, &byte));
    EXPECT_EQ(byte, 9);
    EXPECT_FALSE(Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(reader, &byte));
}

TEST_F(Main_Loop, RequestsArrivingInPiecesAreAnsweredWhole) {
    Plug();
    port.Set_Max_Read(5);
    EXPECT_EQ(Exchange("% 0 0 00561 BMODE ?;\r% 0 0 00561 BLOWL ?;\r", 20),
              On_Wire("0xA5 0x00 0x00 00561 8 BMODE 1; ") + On_Wire("0xA5 0x00 0x00 00561 9 BLOWL 10; "));
}

TEST_F(Main_Loop, ARequestThatFillsTheReceiveBufferIsRefusedAndTheNextOneServed) {
    Plug();
    std::string too_long = "% 0 0 00100 VENDR " + std::string(600, 'v') + ";\r";
    EXPECT_EQ(
        Exchange(too_long + "% 0 0 00100 VENDR ?;\r", 4),
        On_Wire("0xA5 0x00 0x00 00100 12 ERRID 15234; ") + On_Wire("0xA5 0x00 0x00 00100 12 VENDR Kavri; "));
}

// A line far longer than a turn takes (100 KB), however the line hands it over, is refused once
// and the request behind it is answered.
TEST_F(Main_Loop, ALineOfAHundredKilobytesIsRefusedOnceAndTheNextRequestServed) {
    const std::string line = std::string(100 * 1024, 'a') + "\r";
    const std::string refused = On_Wire("0xA5 0x00 0x00 00000 12 ERRID 15234; ");
    const std::string answered = On_Wire("0xA5 0x00 0x00 00100 12 VENDR Kavri; ");
    struct Case {
        std::size_t piece;
        bool request_with_line;  // the request comes in the line's last read
    };
    const Case cases[] = {{1 << 20, true},
                          {1 << 20, false},
                          {Request_Assembler::Capacity, true},
                          {Request_Assembler::Capacity + 1, false},
                          {4096, true},
                          {4095, false},
                          {1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("pieces of " + std::to_string(c.piece) +
                     (c.request_with_line ? ", together" : ", apart"));
        Plug();
        port.Set_Max_Read(c.piece);
        port.Send(line);
        if (c.request_with_line) port.Send("% 0 0 00100 VENDR ?;\r");
        std::string output;
        ASSERT_TRUE(Eventually([&] {
            loop.Turn();
            output += port.Take_Output();
            return port.Waiting() == 0;
        }));
        if (!c.request_with_line)
            output += Exchange("% 0 0 00100 VENDR ?;\r");
        else
            output += Exchange("");
        EXPECT_EQ(output, refused + answered);
        Pull();
    }
}

// Junk costs no more than its own transmission: one turn takes everything that waits on the port
// (up to its bound), in reads of the receive buffer's size, and the request behind the junk is
// answered in that same turn.
TEST_F(Main_Loop, OneTurnDrainsWhatWaitsOnThePort) {
    Plug();
    const std::string request = "% 0 0 00561 BMODE ?;\r";
    const struct {
        const char* what;
        std::string junk;
    } cases[] = {
        {"a long run, refused once", std::string(40000, 'x') + "\r"},
        {"short pieces",
         [] {
             std::string junk;
             for (int i = 0; i < 4000; ++i) junk += "junk " + std::to_string(i) + "\r";
             return junk;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (void)port.Take_Output();
        port.Send(c.junk + request);
        ASSERT_LT(c.junk.size() + request.size(), Server_Main_Loop::Drain_Limit);
        loop.Turn();
        EXPECT_EQ(port.Waiting(), 0u);
        const std::string out = port.Take_Output();
        EXPECT_TRUE(out.ends_with(On_Wire("0xA5 0x00 0x00 00561 8 BMODE 1; "))) << out.substr(0, 200);
    }
}

// The bound of one turn: more than it takes waits for the next turns, which follow at once.
TEST_F(Main_Loop, ATurnTakesAtMostItsBoundAndTheNextTurnsTheRest) {
    Plug();
    const std::string junk(3 * Server_Main_Loop::Drain_Limit, 'x');
    port.Send(junk + "\r% 0 0 00561 BMODE ?;\r");
    loop.Turn();
    const std::size_t left = port.Waiting();
    EXPECT_GT(left, junk.size() - Server_Main_Loop::Drain_Limit - Request_Buffer_Size);
    EXPECT_LE(left, junk.size() - Server_Main_Loop::Drain_Limit + 30);
    for (int i = 0; i < 4 && port.Waiting() > 0; ++i) loop.Turn();
    EXPECT_EQ(port.Waiting(), 0u);
    EXPECT_TRUE(port.Take_Output().ends_with(On_Wire("0xA5 0x00 0x00 00561 8 BMODE 1; ")));
}

TEST_F(Main_Loop, HalfARequestDoesNotOutliveTheConnection) {
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00561 BMO", 1), "");
    Pull();
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00561 BAVAL ?;\r"), On_Wire("0xA5 0x00 0x00 00561 10 BAVAL 100; "));
}

TEST_F(Main_Loop, APortThatWillNotOpenLeavesTheLoopIdle) {
    port.Set_Open_Succeeds(false);
    ASSERT_TRUE(cable_state.State(true, 1));  // a plug stated, whose line will not open
    // The USB thread may read the state both at its start and at the write's wake: each read of a
    // plug whose line is not open tries the line again.
    ASSERT_TRUE(Eventually([&] { return usb.Is_Connected() && port.Opens() >= 1; }));
    port.Send("% 0 0 00561 BMODE ?;\r");
    for (int i = 0; i < 3; ++i) loop.Turn();
    EXPECT_EQ(port.Take_Output(), "");
}

TEST_F(Main_Loop, WhileTheNetworkLinkServesTheUsbPortIsNotRead) {
    Plug();
    link.serving = true;
    EXPECT_EQ(Exchange("% 0 0 00561 BMODE ?;\r"), "");
    EXPECT_EQ(link.queue_steps, 3);
    EXPECT_EQ(link.last_model, 0);
    // The link has ended: the request waiting on the port is served.
    link.serving = false;
    loop.Turn();
    EXPECT_EQ(port.Take_Output(), On_Wire("0xA5 0x00 0x00 00561 8 BMODE 1; "));
}

TEST_F(Main_Loop, AModbusLinksStreamEndsTheCablesWhichAsksAgainAfterTheLink) {
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00557 DATA 1;\r", 1), On_Wire("0xA5 0x00 0x00 00557 12 ERRID 15001; "));
    ASSERT_EQ(pump_calls, 1);
    // A Modbus client comes and goes: the link starts the stream for itself and stops it.
    std::array<char, 512> reply{};
    link.serving = true;
    EXPECT_EQ(
        commands.Process_Request(nullptr, "% 0 0 00557 DATA 1;\r", reply, true, Session_Link::Network()), 1);
    loop.Turn();
    EXPECT_EQ(
        commands.Process_Request(nullptr, "% 0 0 00557 DATA 0;\r", reply, true, Session_Link::Network()), 0);
    link.serving = false;
    // The cable hears no stream it did not ask for again.
    for (int i = 0; i < 3; ++i) loop.Turn();
    EXPECT_EQ(pump_calls, 1);
    EXPECT_EQ(Exchange("% 0 0 00557 DATA 1;\r", 1), On_Wire("0xA5 0x00 0x00 00557 12 ERRID 15001; "));
    EXPECT_EQ(pump_calls, 2);
}

TEST_F(Main_Loop, ATurnWaitsForTheModbusThreadsRequestToFinish) {
    Plug();
    // The Modbus thread is inside a request.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread modbus([&] {
        auto lock = platform::Named_Mutex::Create_Or_Open(named_objects::Access_MB_Register);
        const platform::Named_Mutex_Lock hold(lock, platform::Infinite);
        ASSERT_TRUE(hold);
        held = true;
        while (!release) std::this_thread::yield();
    });
    ASSERT_TRUE(Eventually([&] { return held.load(); }));
    port.Send("% 0 0 00561 BMODE ?;\r");
    loop.Turn();  // cannot get the lock: nothing read, nothing answered
    EXPECT_EQ(port.Take_Output(), "");
    EXPECT_EQ(link.queue_steps, 0);
    release = true;
    modbus.join();
    loop.Turn();
    EXPECT_EQ(port.Take_Output(), On_Wire("0xA5 0x00 0x00 00561 8 BMODE 1; "));
}

// A PC that stops reading while it streams fills the line: the frame the line took part of is
// finished before anything else, no frame is begun while the line is full, and the reply to a
// request the PC sent meanwhile reaches it whole once it reads again; a cable pulled meanwhile
// takes what waited for it along, and the next cable hears none of it.
TEST_F(Main_Loop, EveryByteThePcReadsBelongsToAWholeFrameAlsoWhenItStopsReading) {
    const std::string frame = On_Wire("0xA5 0x00 0x00 00557 30 DATA 1:2.500000,2:123.400002; ");
    const std::string reply = On_Wire("0xA5 0x00 0x00 00561 8 BMODE 1; ");
    for (const bool pulled : {false, true}) {
        SCOPED_TRACE(pulled ? "the cable pulled during the stall" : "the PC reads again");
        Plug();
        ASSERT_EQ(Exchange("% 0 0 00557 DATA 1;\r", 1), On_Wire("0xA5 0x00 0x00 00557 12 ERRID 15001; "));
        stream_frame = frame;
        loop.Turn();
        ASSERT_EQ(port.Take_Output(), frame);  // one frame a pump's turn

        // The PC stops reading: the line takes part of a frame, then nothing.
        port.Set_Room(frame.size() / 3);
        for (int i = 0; i < 3; ++i) loop.Turn();
        port.Send("% 0 0 00561 BMODE ?;\r");
        for (int i = 0; i < 3; ++i) loop.Turn();
        const std::string during = port.Take_Output();
        EXPECT_EQ(during, frame.substr(0, frame.size() / 3));
        if (pulled) {
            Pull();
            Plug();
        }
        port.Set_Room(static_cast<std::size_t>(-1));
        loop.Turn();
        if (pulled) {
            // The new cable asked for no stream and hears nothing of the old one's.
            EXPECT_EQ(port.Take_Output(), "");
        } else {
            EXPECT_EQ(during + port.Take_Output(), frame + reply + frame);
        }
        stream_frame.clear();
        Pull();
    }
}

}  // namespace
}  // namespace server
