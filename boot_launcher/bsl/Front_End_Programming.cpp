/*
 * Drives one programming run of the front end over a single serial port: loader entry, erase,
 * password, version query, image blocks, vector section, reset. The file overload reads the image
 * completely and starts the run only when the read reports OK. Within the run a failed exchange is
 * noted and the next one still goes out, so control reaches the final restart whatever the loader
 * answered.
 */
#include "boot_launcher/bsl/Front_End_Programming.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "boot_launcher/bsl/Bsl_Frame.h"

namespace launcher {

Programming_Result Program_Front_End(Bsl_Host& host, const Front_End_Image& image) {
    Programming_Result result;
    Request_BSL_Entry(host);
    std::unique_ptr<Serial_Port> port = Open_BSL_Port(host);

    result.erase_answered = Send_BSL_Frame(port.get(), Mass_Erase_Frame);
    if (!result.erase_answered) {
        // The front end did not enter its loader on the engine's command: bring it up by its pins.
        result.entered_by_pins = true;
        Enter_BSL_By_Pins(host);
        result.erase_answered = Send_BSL_Frame(port.get(), Mass_Erase_Frame);
    }
    const bool unlocked = Send_BSL_Frame_Accepted(port.get(), RX_Password_Frame);
    (void)Send_BSL_Frame(port.get(), TX_BSL_Version_Frame);
    host.Progress_Changed();

    // Each outcome goes into its own variable first; inside the && chain below, a refused password
    // would short-circuit and leave the image unsent.
    const bool program_taken = Send_Image_Blocks(host, port.get(), image.program);
    const bool vectors_taken = Send_Vector_Section(port.get(), image);
    result.program_written = result.erase_answered && unlocked && program_taken && vectors_taken;
    // The port closes here, not at the return, so it is gone before the reset lines are driven.
    port.reset();
    Restart_Front_End(host);
    return result;
}

Front_End_Run Program_Front_End(Bsl_Host& host, platform::fs::Stream image_file) {
    Front_End_Run run;
    Image_Read_Result read = Read_TI_Txt_Image(image_file.get());
    image_file.reset();
    run.image_status = read.status;
    // The programming member keeps its defaults here, so erase_answered reads false.
    if (read.status != Image_Status::OK) return run;
    run.programming = Program_Front_End(host, read.image);
    return run;
}

bool Send_Image_Blocks(Bsl_Host& host, Serial_Port* port, std::span<const std::uint8_t> program) {
    // The buffer holds no more; a checked image never exceeds it.
    program = program.first(std::min(program.size(), Image_Buffer_Size));
    std::uint32_t address = Program_Start_Address;
    bool all_taken = true;
    for (std::size_t k = 0; k * Image_Block_Size < program.size(); ++k) {
        if (k % 2 == 0) host.Progress_Changed();
        // The last block is the rest: 300 bytes give 256 at 0x8000 and 44 at 0x8100.
        std::span<const std::uint8_t> block = program.subspan(
            k * Image_Block_Size, std::min(Image_Block_Size, program.size() - k * Image_Block_Size));
        // Sent whatever became of the frame before: the reset pulse ends the run either way.
        if (!Send_BSL_Frame_Accepted(port, Build_Data_Frame(static_cast<std::uint16_t>(address), block)))
            all_taken = false;
        address += Image_Block_Size;
    }
    return all_taken;
}

bool Send_Vector_Section(Serial_Port* port, const Front_End_Image& image) {
    std::span<const std::uint8_t> vectors(image.vectors);
    vectors = vectors.first(std::min(vectors.size(), Max_Vector_Bytes));
    return Send_BSL_Frame_Accepted(port, Build_Data_Frame(image.vector_address, vectors));
}

}  // namespace launcher
