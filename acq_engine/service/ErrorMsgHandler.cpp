/*
 * Posts warning codes through one handler shared by the whole process. The code is written to the
 * queue before the event is set, so a reader woken by the event finds the code already there.
 */
#include "acq_engine/service/ErrorMsgHandler.h"

#include "common/Named_Objects.h"

ErrorMsgHandler* ErrorMsgHandler::get_Instance() {
    static ErrorMsgHandler* instance = new ErrorMsgHandler();  // lives as long as the program
    return instance;
}

ErrorMsgHandler::ErrorMsgHandler()
    : h_Error_Event(platform::Named_Event::Create_Or_Open(named_objects::Error_Msg_Event)),
      h_Warning_Queue(Message_Queue_Manager::get_Instance()->Create_Queue_4096(
          false, named_objects::Send_Warning_To_UI)) {}

bool ErrorMsgHandler::Post_Warning(std::int32_t i32_Code) {
    if (!h_Warning_Queue) return false;
    if (!Message_Queue_Manager::get_Instance()->Write_Int(h_Warning_Queue, i32_Wire_Code(i32_Code), 0))
        return false;
    (void)h_Error_Event.Set();
    return true;
}
