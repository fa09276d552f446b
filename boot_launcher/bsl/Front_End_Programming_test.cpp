/*
 * Checks the programming run by recording its outside effects in one log and comparing the
 * sequence. A recording host hands out a port and pin lines that append text steps to that log;
 * the port queues a scripted answer while a frame is being written, so the read that follows finds
 * it without waiting. Tests vary the image size, the answers and whether the port opens, then
 * compare frames, steps and result flags. Others run against a simulated loader with memory, pass
 * image files through the file overload, or watch the device host's named events.
 */
#include "boot_launcher/bsl/Front_End_Programming.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "boot_launcher/bsl/Bsl_Frame.h"
#include "boot_launcher/bsl/testing/Simulated_Front_End.h"
#include "platform/fs/File_System.h"
#include "platform/testing/Temp_Device_Root.h"
#include "sim/bsl/Bsl_Model.h"

namespace launcher {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Everything the run does outside itself, in order, as text ("write 6", "progress", "pause 50").
struct Host_Log {
    // The host, the port and the lines all write to this one list, so the order between them can
    // be compared.
    std::vector<std::string> steps;
    std::vector<Bytes> frames;
    std::vector<Serial_Read_Timeouts> read_timeouts;
    int progress = 0;
    std::vector<int> progress_before_frame;  // frames written when each progress event was set
};

// A port that records what is written and answers from a script: each read takes what the
// script put in its input, at most the buffer's size.
class Recording_Port : public Serial_Port {
public:
    // The log and the input belong to the caller and must outlive the port: the destructor still
    // writes to the log.
    Recording_Port(Host_Log& log, std::deque<std::uint8_t>& input) : log_(log), input_(input) {}
    // Logging the destruction makes the moment of closing visible, so a test can see that it comes
    // before the reset pulse.
    ~Recording_Port() override { log_.steps.push_back("close port"); }
    bool Write(std::span<const std::uint8_t> bytes) override {
        log_.frames.emplace_back(bytes.begin(), bytes.end());
        log_.steps.push_back("write " + std::to_string(bytes.size()));
        // The answer is queued inside the write, so it already waits when the sender reads.
        On_Write(bytes);
        return true;
    }
    std::ptrdiff_t Read(std::span<std::uint8_t> buffer, const Serial_Read_Timeouts& timeouts) override {
        log_.read_timeouts.push_back(timeouts);
        std::size_t n = 0;
        // Bytes beyond the buffer stay queued for a later read. An empty queue gives 0 at once,
        // which stands for a time-out; the timeouts are recorded, not waited for.
        while (n < buffer.size() && !input_.empty()) {
            buffer[n++] = input_.front();
            input_.pop_front();
        }
        return static_cast<std::ptrdiff_t>(n);
    }
    void Purge() override { input_.clear(); }

protected:
    // Adds nothing by default, so a plain Recording_Port answers only from the input it was given.
    virtual void On_Write(std::span<const std::uint8_t>) {}
    Host_Log& log_;
    std::deque<std::uint8_t>& input_;
};

class Recording_Lines : public Bsl_Entry_Lines {
public:
    explicit Recording_Lines(Host_Log& log) : log_(log) {}
    bool Set_Pin(std::uint32_t line) override {
        log_.steps.push_back("high " + std::to_string(line));
        return true;
    }
    bool Clear_Pin(std::uint32_t line) override {
        log_.steps.push_back("low " + std::to_string(line));
        return true;
    }

private:
    Host_Log& log_;
};

// A host whose port answers every frame with one byte (or never, with `answer_bytes` empty).
class Recording_Host : public Bsl_Host {
public:
    void Signal_BSL_Request() override { log.steps.push_back("request"); }
    std::unique_ptr<Serial_Port> Open_Port(std::wstring_view name,
                                           const Serial_Line_Settings& settings) override {
        log.steps.push_back("open port");
        EXPECT_EQ(name, L"COM3:");
        // Kept before the port_opens check, so the settings are on record even when the port fails
        // to open.
        opened_with = settings;
        if (!port_opens) return nullptr;
        return std::make_unique<Answering_Port>(*this);
    }
    std::unique_ptr<Bsl_Entry_Lines> Open_Lines() override {
        log.steps.push_back("open lines");
        return std::make_unique<Recording_Lines>(log);
    }
    void Pause(std::uint32_t ms) override { log.steps.push_back("pause " + std::to_string(ms)); }
    void Progress_Changed() override {
        log.steps.push_back("progress");
        ++log.progress;
        log.progress_before_frame.push_back(static_cast<int>(log.frames.size()));
    }

    Host_Log log;
    // The ports hold references to this queue and to the log, so the host must outlive a port it
    // hands out.
    std::deque<std::uint8_t> input;
    // A lone zero byte is a bare acknowledgement; the tests below expect it to count both as an
    // answer and as carried out.
    Bytes answer_bytes{0x00};
    int unanswered_writes = 0;  // the first this many writes get no answer
    bool port_opens = true;
    Serial_Line_Settings opened_with;

private:
    class Answering_Port : public Recording_Port {
    public:
        explicit Answering_Port(Recording_Host& host) : Recording_Port(host.log, host.input), host_(host) {}

    private:
        void On_Write(std::span<const std::uint8_t>) override {
            // The count is spent per write, whatever the frame: with 1, the first erase meets
            // silence and its retry is answered.
            if (host_.unanswered_writes > 0) {
                --host_.unanswered_writes;
                return;
            }
            input_.insert(input_.end(), host_.answer_bytes.begin(), host_.answer_bytes.end());
        }
        Recording_Host& host_;
    };
};

// Byte i is first + 7 i modulo 256: 0, 7, 14, up to 252, then 3. No value repeats within 256
// bytes, so a shifted or dropped byte shows. After 256 bytes the pattern starts again, so full
// blocks of one image carry equal data and differ in their address bytes.
Bytes Counting(std::size_t count, std::uint8_t first = 0) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i * 7);
    return bytes;
}

// The data frame as the loader's documentation builds it, its CRC computed bit by bit.
Bytes Expected_Data_Frame(std::uint16_t address, const Bytes& data) {
    // The length counts the command byte, three address bytes and the data, but not the three
    // leading bytes or the CRC: 256 data bytes give 260, or 0x0104, sent low byte first.
    const std::size_t length = data.size() + 4;
    Bytes frame(7 + data.size());
    const std::uint8_t header[] = {
        0x80, static_cast<std::uint8_t>(length),  static_cast<std::uint8_t>(length >> 8),
        0x10, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
        0x00};
    std::copy(std::begin(header), std::end(header), frame.begin());
    std::copy(data.begin(), data.end(), frame.begin() + 7);
    // The CRC runs from the command byte at index 3, leaving out the 0x80 and the length. It is
    // computed before its own two bytes are appended, low byte first.
    std::uint16_t crc = board::Bsl_Crc16(std::span(frame).subspan(3));
    frame.push_back(static_cast<std::uint8_t>(crc));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

const Bytes Erase(Mass_Erase_Frame.begin(), Mass_Erase_Frame.end());
const Bytes Password(RX_Password_Frame.begin(), RX_Password_Frame.end());
const Bytes Version(TX_BSL_Version_Frame.begin(), TX_BSL_Version_Frame.end());

// 300 bytes split into 256 and 44, so one run shows a full block, a short block and the vectors.
TEST(Program_Front_End, Image_Of_300_And_32_Bytes_Goes_Out_Byte_Exact) {
    Recording_Host host;
    Front_End_Image image{Counting(300), 0xFFE0, Counting(32, 0x80)};
    Programming_Result result = Program_Front_End(host, image);
    EXPECT_TRUE(result.erase_answered);
    EXPECT_FALSE(result.entered_by_pins);

    const Bytes block0(image.program.begin(), image.program.begin() + 256);
    const Bytes block1(image.program.begin() + 256, image.program.end());
    const std::vector<Bytes> expected{Erase,
                                      Password,
                                      Version,
                                      Expected_Data_Frame(0x8000, block0),
                                      Expected_Data_Frame(0x8100, block1),
                                      Expected_Data_Frame(0xFFE0, image.vectors)};
    ASSERT_EQ(host.log.frames, expected);
    // These headers are spelled out by hand, independently of Expected_Data_Frame: length 0x0104
    // and address 0x8000, both low byte first.
    EXPECT_EQ(Bytes(host.log.frames[3].begin(), host.log.frames[3].begin() + 7),
              (Bytes{0x80, 0x04, 0x01, 0x10, 0x00, 0x80, 0x00}));
    EXPECT_EQ(host.log.frames[3].size(), 265u);
    // 44 data bytes give the length 48, or 0x30, and a frame of 7 + 44 + 2 = 53 bytes.
    EXPECT_EQ(Bytes(host.log.frames[4].begin(), host.log.frames[4].begin() + 7),
              (Bytes{0x80, 0x30, 0x00, 0x10, 0x00, 0x81, 0x00}));
    EXPECT_EQ(host.log.frames[4].size(), 53u);
    EXPECT_EQ(Bytes(host.log.frames[5].begin(), host.log.frames[5].begin() + 7),
              (Bytes{0x80, 0x24, 0x00, 0x10, 0xE0, 0xFF, 0x00}));
    EXPECT_EQ(host.log.frames[5].size(), 41u);

    // One progress event after the version exchange, one before the first data frame.
    EXPECT_EQ(host.log.progress_before_frame, (std::vector<int>{3, 3}));

    // The two progress steps stand together because no frame lies between the version exchange and
    // block 0; block 1 has an odd index and sets none. The lines are opened for the reset pulse
    // after the port has closed.
    const std::vector<std::string> steps{"request",    "pause 2000", "open port", "write 6",
                                         "write 38",   "write 6",    "progress",  "progress",
                                         "write 265",  "write 53",   "write 41",  "close port",
                                         "open lines", "low 26",     "pause 200", "high 26"};
    EXPECT_EQ(host.log.steps, steps);
    EXPECT_EQ(host.opened_with, BSL_Line_Settings);
    EXPECT_EQ(host.opened_with.baud_rate, 9600u);
    EXPECT_EQ(host.opened_with.parity, Parity::Even);
}

// The sizes probe the block edges: 256 and 512 end exactly on one, while 257 and 769 run one byte
// over, which makes a last frame of 1 + 9 = 10 bytes.
TEST(Program_Front_End, Frame_Counts_And_Progress_Events_By_Image_Size) {
    struct Case {
        std::size_t program;
        std::size_t frames;
        std::size_t last_frame_bytes;
        std::uint16_t last_address;
        int events_in_transfer;
    };
    // 30000 bytes are 117 full blocks and 48 bytes more: 118 frames, the last at 0x8000 + 117 *
    // 256 = 0xF500, with events before the 59 even indices from 0 to 116.
    const Case cases[] = {
        // clang-format off
        {512, 2, 265, 0x8100, 1},
        {30000, 118, 48 + 9, 0xF500, 59},
        {256, 1, 265, 0x8000, 1},
        {257, 2, 10, 0x8100, 1},
        {769, 4, 10, 0x8300, 2},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Recording_Host host;
        Front_End_Image image{Counting(c.program), 0xFFE0, Counting(32)};
        (void)Program_Front_End(host, image);
        // Erase, password and version before the image; the vector frame after it.
        ASSERT_EQ(host.log.frames.size(), 3 + c.frames + 1);
        // Three fixed frames come first, so data frame k sits at index 3 + k and the vector frame
        // follows the last of them.
        const Bytes& last = host.log.frames[3 + c.frames - 1];
        EXPECT_EQ(last.size(), c.last_frame_bytes);
        EXPECT_EQ(last[4] | (last[5] << 8), c.last_address);
        for (std::size_t k = 0; k < c.frames; ++k) {
            const Bytes& frame = host.log.frames[3 + k];
            ASSERT_EQ(frame[4] | (frame[5] << 8), 0x8000 + 256 * k);
            // The end is clamped to the image: with 257 bytes, frame 1 carries just byte 256.
            Bytes data(
                image.program.begin() + static_cast<std::ptrdiff_t>(256 * k),
                image.program.begin() + static_cast<std::ptrdiff_t>(std::min(256 * (k + 1), c.program)));
            ASSERT_EQ(frame, Expected_Data_Frame(static_cast<std::uint16_t>(0x8000 + 256 * k), data));
        }
        // The extra event is the one after the version exchange. For 769 bytes that makes 1 + 2 =
        // 3 events, set when 3, 3 and 5 frames had been written.
        EXPECT_EQ(host.log.progress, 1 + c.events_in_transfer);
        // Before frames 0, 2, 4, ...
        for (int i = 1; i < host.log.progress; ++i)
            EXPECT_EQ(host.log.progress_before_frame[i], 3 + 2 * (i - 1));
    }
}

// The vector frame takes its address from the image: 128 bytes from 0xFF80 end exactly at 0xFFFF.
// Their length field is 132, or 0x84, and the frame has 137 bytes.
TEST(Program_Front_End, Vector_Section_Of_128_Bytes_At_FF80) {
    Recording_Host host;
    Front_End_Image image{Counting(16), 0xFF80, Counting(128, 3)};
    (void)Program_Front_End(host, image);
    const Bytes& vector_frame = host.log.frames.back();
    ASSERT_EQ(vector_frame.size(), 137u);
    EXPECT_EQ(Bytes(vector_frame.begin(), vector_frame.begin() + 7),
              (Bytes{0x80, 0x84, 0x00, 0x10, 0x80, 0xFF, 0x00}));
    EXPECT_EQ(vector_frame, Expected_Data_Frame(0xFF80, image.vectors));
}

TEST(Program_Front_End, Unanswered_Erase_Runs_The_Pin_Entry_Once) {
    struct Case {
        int unanswered_writes;
        bool erase_answered;
    };
    // The retry is answered; or nothing ever is (the run still goes through every step).
    const Case cases[] = {{1, true}, {1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unanswered_writes);
        Recording_Host host;
        host.unanswered_writes = c.unanswered_writes;
        Programming_Result result = Program_Front_End(host, {Counting(10), 0xFFE0, Counting(32)});
        EXPECT_TRUE(result.entered_by_pins);
        EXPECT_EQ(result.erase_answered, c.erase_answered);
        // The two flags agree here because whatever follows the silent writes is acknowledged.
        // 1000 silent writes outlast the six frames of the run, so in that case nothing is
        // acknowledged.
        EXPECT_EQ(result.program_written, c.erase_answered);
        // The request is not repeated and the port stays open: after the pin steps the next write
        // is the retried erase, then the password.
        const std::vector<std::string> expected_start{
            "request",  "pause 2000", "open port", "write 6",  "open lines", "low 27",    "pause 50",
            "low 26",   "pause 50",   "high 27",   "pause 50", "low 27",     "pause 100", "high 27",
            "pause 50", "high 26",    "pause 50",  "low 27",   "pause 50",   "write 6",   "write 38"};
        ASSERT_GE(host.log.steps.size(), expected_start.size());
        EXPECT_EQ(
            std::vector<std::string>(host.log.steps.begin(), host.log.steps.begin() + expected_start.size()),
            expected_start);
        // The reset pulse ends every run.
        const std::vector<std::string> expected_end{"close port", "open lines", "low 26", "pause 200",
                                                    "high 26"};
        EXPECT_EQ(std::vector<std::string>(host.log.steps.end() - 5, host.log.steps.end()), expected_end);
        // Erase twice, password, version, one data frame, the vectors.
        EXPECT_EQ(host.log.frames.size(), 6u);
    }
}

// Once the loader answered the erase, the front end's old program is gone: the new one counts as
// written only when the password and every frame of the image were acknowledged as carried out.
// A frame refused (a wrong acknowledgement, a message that says the write failed, no answer at
// all) leaves the front end without a whole program, and the result says so; every frame is sent
// and the reset pulse ends the run either way.
TEST(Program_Front_End, A_Program_Frame_The_Loader_Refuses_Leaves_It_Unwritten) {
    struct Case {
        const char* name;
        Bytes answer;            // what the loader answers from the refused exchange on
        int answered_exchanges;  // exchanges answered as carried out before it (erase first)
        bool written;
    };
    // The three messages share the leading zero acknowledgement and differ in the sixth byte, so a
    // run that looked at the acknowledgement alone would take a failed write for success.
    const Bytes success{0x00, 0x80, 0x02, 0x00, 0x3B, 0x00, 0x00, 0x00};
    const Bytes write_failed{0x00, 0x80, 0x02, 0x00, 0x3B, 0x01, 0x00, 0x00};
    const Bytes password_error{0x00, 0x80, 0x02, 0x00, 0x3B, 0x05, 0x00, 0x00};
    // The count places the refusal: 1 covers the erase alone, 3 adds the password and version, 4
    // adds data frame 0, and 6 reaches past all three data frames to the vectors. 1000 exceeds the
    // run's seven exchanges, so the refusal is not reached.
    const Case cases[] = {
        {"every frame carried out", success, 1000, true},
        {"a lone acknowledgement each", Bytes{0x00}, 1000, true},
        {"the password refused", password_error, 1, false},
        {"the second data frame's write failed", write_failed, 4, false},
        {"a checksum refusal of the vectors", Bytes{0x52}, 6, false},
        {"the first data frame unanswered", Bytes{}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the base class's port with one that switches from success to refusal after a
        // set number of exchanges; answer_bytes and unanswered_writes play no part here.
        class Refusing_Host : public Recording_Host {
        public:
            std::unique_ptr<Serial_Port> Open_Port(std::wstring_view, const Serial_Line_Settings&) override {
                log.steps.push_back("open port");
                return std::make_unique<Port>(*this);
            }
            Bytes success, refusal;
            int answered = 0;

        private:
            class Port : public Recording_Port {
            public:
                explicit Port(Refusing_Host& host) : Recording_Port(host.log, host.input), host_(host) {}

            private:
                void On_Write(std::span<const std::uint8_t>) override {
                    // The count is tested before it is lowered, so 1 still gives one success. Once
                    // it is used up, later writes get the refusal too.
                    const Bytes& answer = host_.answered-- > 0 ? host_.success : host_.refusal;
                    input_.insert(input_.end(), answer.begin(), answer.end());
                }
                Refusing_Host& host_;
            };
        } host;
        host.success = success;
        host.refusal = c.answer;
        host.answered = c.answered_exchanges;
        // Erase, password, version, three data frames, the vectors.
        const Programming_Result result = Program_Front_End(host, {Counting(600), 0xFFE0, Counting(32)});
        // The erase is the first exchange and succeeds in all these cases, so this flag stays true
        // even where the program ends up unwritten.
        EXPECT_TRUE(result.erase_answered);
        EXPECT_FALSE(result.entered_by_pins);
        EXPECT_EQ(result.program_written, c.written);
        EXPECT_EQ(host.log.frames.size(), 7u) << "every frame is sent";
        EXPECT_EQ(host.log.steps.back(), "high 26") << "the reset pulse ends the run";
    }
}

// With a null port the sends report false, so the erase counts as unanswered and the pin entry
// runs. No frame is recorded, yet the block loop and the reset pulse still take place.
TEST(Program_Front_End, Port_That_Cannot_Be_Opened_Still_Runs_Every_Step) {
    Recording_Host host;
    host.port_opens = false;
    Programming_Result result = Program_Front_End(host, {Counting(600), 0xFFE0, Counting(32)});
    EXPECT_FALSE(result.erase_answered);
    EXPECT_TRUE(result.entered_by_pins);
    EXPECT_TRUE(host.log.frames.empty());
    // One event follows the version step; the others come before blocks 0 and 2 of the three that
    // 600 bytes make.
    EXPECT_EQ(host.log.progress, 1 + 2);
    EXPECT_EQ(host.log.steps.back(), "high 26");
}

TEST(Send_BSL_Frame, Answer_Bytes_Decide_And_The_Rest_Stays_For_The_Next_Exchange) {
    Host_Log log;
    std::deque<std::uint8_t> input(11, 0xAB);  // an answer of 11 bytes
    Recording_Port port(log, input);
    // This port queues nothing on a write, so the eleven bytes must serve all the calls below.
    EXPECT_TRUE(Send_BSL_Frame(&port, Version));
    EXPECT_EQ(input.size(), 1u);                   // ten read, the 11th waits
    EXPECT_TRUE(Send_BSL_Frame(&port, Version));   // finds it first
    EXPECT_FALSE(Send_BSL_Frame(&port, Version));  // a read with no byte
    // Without a port there is nothing to read, so this fourth call leaves the number of recorded
    // reads at three.
    EXPECT_FALSE(Send_BSL_Frame(nullptr, Version));

    // Every read is bounded: a first-byte time-out that covers the frame's time on the wire, and a gap.
    ASSERT_EQ(log.read_timeouts.size(), 3u);
    for (const Serial_Read_Timeouts& t : log.read_timeouts) {
        EXPECT_GT(t.first_byte_ms, 0u);
        EXPECT_LT(t.first_byte_ms, 10000u);
        EXPECT_GT(t.inter_byte_gap_ms, 0u);
    }
    // With a start bit, eight data bits, parity and a stop bit, a byte takes eleven bit times,
    // about 1.15 ms at 9600 baud. The longest data frame, 265 bytes, therefore needs about 304 ms
    // on the wire before an answer can begin.
    EXPECT_GT(BSL_Answer_Timeouts(265).first_byte_ms, 265 * 115 / 100);
}

// The port refuses the write and its read returns -1; a negative count must not pass for received
// bytes.
TEST(Send_BSL_Frame, A_Failed_Read_Is_No_Answer) {
    class Failing_Port : public Serial_Port {
    public:
        bool Write(std::span<const std::uint8_t>) override { return false; }
        std::ptrdiff_t Read(std::span<std::uint8_t>, const Serial_Read_Timeouts&) override { return -1; }
        void Purge() override {}
    } port;
    EXPECT_FALSE(Send_BSL_Frame(&port, Erase));
}

// Runs the same sequence against a model with memory, so the outcome is judged by what the memory
// holds afterwards as well as by the result flags.
TEST(Program_Front_End_Simulated, Leaves_The_Image_In_The_Loader_Memory) {
    struct Case {
        board::Bsl_Entry_Mode mode;
        bool programmed;
        bool by_pins;
    };
    const Case cases[] = {
        {board::Bsl_Entry_Mode::Command_Or_Pins, true, false},
        {board::Bsl_Entry_Mode::Pins_Only, true, true},
        {board::Bsl_Entry_Mode::Never, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        testing::Simulated_Front_End fe(c.mode);
        // The firmware it left the factory with, its vector area locking the loader.
        const Bytes old_program(4096, 0x11);
        const Bytes old_vectors(32, 0x22);
        // Known old contents let the case without a loader show that program and vectors survive
        // the run unchanged.
        fe.model.Load(0x8000, old_program);
        fe.model.Load(0xFFE0, old_vectors);

        Front_End_Image image{Counting(30000, 5), 0xFFE0, Counting(32, 9)};
        Programming_Result result = Program_Front_End(fe, image);
        EXPECT_EQ(result.erase_answered, c.programmed);
        EXPECT_EQ(result.program_written, c.programmed);
        EXPECT_EQ(result.entered_by_pins, c.by_pins);

        std::span<const std::uint8_t> memory = fe.model.Memory();
        const Bytes& expected_program = c.programmed ? image.program : old_program;
        EXPECT_TRUE(std::equal(expected_program.begin(), expected_program.end(), memory.begin() + 0x8000));
        const Bytes& expected_vectors = c.programmed ? image.vectors : old_vectors;
        EXPECT_TRUE(std::equal(expected_vectors.begin(), expected_vectors.end(), memory.begin() + 0xFFE0));
        // 30000 is 0x7530, so the gap checked here runs from 0xF530 up to 0xFFE0, and erased flash
        // reads 0xFF.
        if (c.programmed) {
            // Erased and untouched between the image's end and the vectors.
            EXPECT_TRUE(std::all_of(memory.begin() + 0x8000 + 30000, memory.begin() + 0xFFE0,
                                    [](std::uint8_t b) { return b == 0xFF; }));
            // The total is the same 122 when entry needs the pins: the first erase, sent before
            // the loader runs, is not among the accepted frames.
            EXPECT_EQ(fe.model.Frames_Accepted(), 3 + 118 + 1);
        }
        EXPECT_FALSE(fe.model.In_Loader());
        // Without a loader the pin sequence itself restarts the firmware, before the final reset pulse.
        EXPECT_EQ(fe.model.Resets_Into_Firmware(), c.mode == board::Bsl_Entry_Mode::Never ? 2 : 1);
        // Progress follows the image size and not the answers, so the count is 60 even in the mode
        // where no loader responds.
        EXPECT_EQ(fe.progress, 1 + 59);
    }
}

TEST(Program_Front_End_File, Image_Outside_The_Layout_Leaves_The_Front_End_Alone) {
    platform::testing::Temp_Device_Root root;
    ASSERT_TRUE(platform::fs::Create_Directory(L"\\NANDFlash"));
    struct Case {
        std::string text;
        Image_Status status;
    };
    // The first text has a single byte in its vector section, the second has no vector section,
    // and the third has 1875 letters x where hex bytes belong.
    const Case cases[] = {
        {"@8000\nFF\n@FFE0\n01 \nq\n", Image_Status::Bad_Layout},
        {"@8000\nFF \nq\n", Image_Status::Bad_Layout},
        {"@8000\n" + std::string(30001 / 16, 'x'), Image_Status::Bad_Layout},
    };
    for (const Case& c : cases) {
        {
            // Leaving the inner block closes the stream, so the text is in the file before it is
            // opened again for reading.
            platform::fs::Stream out = platform::fs::Open_Stream(L"\\NANDFlash\\image.txt", "w");
            ASSERT_TRUE(out);
            std::fputs(c.text.c_str(), out.get());
        }
        Recording_Host host;
        Front_End_Run run =
            Program_Front_End(host, platform::fs::Open_Stream(L"\\NANDFlash\\image.txt", "r"));
        EXPECT_EQ(run.image_status, c.status);
        EXPECT_FALSE(run.programming.erase_answered);
        EXPECT_TRUE(host.log.steps.empty()) << "nothing may reach the front end";
    }
    Recording_Host host;
    // An empty stream stands for a file that could not be opened. Read_Error has to come from the
    // reader, because image_status starts out as Bad_Layout.
    Front_End_Run missing = Program_Front_End(host, platform::fs::Stream());
    EXPECT_EQ(missing.image_status, Image_Status::Read_Error);
    EXPECT_TRUE(host.log.steps.empty());
}

TEST(Program_Front_End_File, Text_Stream_With_Crlf_Programs_The_Image) {
    platform::testing::Temp_Device_Root root;
    ASSERT_TRUE(platform::fs::Create_Directory(L"\\NANDFlash"));
    {
        // Binary mode puts the CR LF pairs into the file unchanged, so the reader has to cope with
        // them on a stream opened as text.
        platform::fs::Stream out = platform::fs::Open_Stream(L"\\NANDFlash\\image.txt", "wb");
        ASSERT_TRUE(out);
        std::fputs("@8000\r\n31 40 \r\n@FFFE\r\n00 80 \r\nq\r\n", out.get());
    }
    Recording_Host host;
    Front_End_Run run = Program_Front_End(host, platform::fs::Open_Stream(L"\\NANDFlash\\image.txt", "r"));
    ASSERT_EQ(run.image_status, Image_Status::OK);
    EXPECT_TRUE(run.programming.erase_answered);
    ASSERT_EQ(host.log.frames.size(), 5u);
    EXPECT_EQ(host.log.frames[3], Expected_Data_Frame(0x8000, {0x31, 0x40}));
    // 0xFFFE is the MSP430's reset vector, and 00 80 is 0x8000 low byte first, the start of the
    // program section. Two bytes are thus enough for a vector section.
    EXPECT_EQ(host.log.frames[4], Expected_Data_Frame(0xFFFE, {0x00, 0x80}));
}

TEST(Device_Bsl_Host, Sets_The_Named_Events) {
    platform::testing::Temp_Device_Root root;
    platform::Named_Event request = platform::Named_Event::Create_Or_Open(BSL_Request_Event_Name);
    platform::Named_Event progress = platform::Named_Event::Create_Or_Open(Progress_Event_Name);
    ASSERT_TRUE(request);
    ASSERT_TRUE(progress);
    // Replaces just the calls that need real drivers; the two signalling methods under test remain
    // the device host's own.
    struct Host_Without_Drivers : Device_Bsl_Host {
        std::unique_ptr<Serial_Port> Open_Port(std::wstring_view, const Serial_Line_Settings&) override {
            return nullptr;
        }
        std::unique_ptr<Bsl_Entry_Lines> Open_Lines() override { return nullptr; }
    } host;
    host.Signal_BSL_Request();
    EXPECT_EQ(request.Wait(0), platform::Wait_Result::Signalled);
    // Wait(0) polls without blocking. The time-out shows that a loader request does not set the
    // progress event as well.
    EXPECT_EQ(progress.Wait(0), platform::Wait_Result::Timed_Out);
    host.Progress_Changed();
    EXPECT_EQ(progress.Wait(0), platform::Wait_Result::Signalled);
}

}  // namespace
}  // namespace launcher
