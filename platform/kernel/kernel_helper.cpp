// The other process of the kernel-object tests. Each command-line argument is one step, run in
// order; every step prints one line, so a test can follow it:
//   event:NAME            open an event (it becomes the current one)   -> "event" | "event failed"
//   set                   set the current event                        -> "set"
//   wait:MS               wait on the current event                    -> "signalled" | "timed out" | "failed"
//   wait-any:MS:A,B,...   wait on several events                       -> "signalled <index>" | ...
//   mutex:NAME / lock:MS / unlock                                      -> "mutex", "locked", "unlocked"
//   area:NAME:SIZE        open an area                                 -> "area <size>" | "area failed"
//   poke:OFFSET:VALUE / peek:OFFSET   write / read one byte            -> "poked" / "byte <value>"
//   queue:NAME:r|w:MAX:SIZE:FLAGS   open a queue                       -> "queue" | "queue failed"
//   put:TEXT:MS           write TEXT as one message                    -> "put <result>"
//   put-many:COUNT:SIZE:MS  write COUNT numbered messages of SIZE bytes -> "put-many <written> <last result>"
//   get:SIZE:MS           read one message into a SIZE-byte buffer     -> "got <text>" | "get <result>"
//   ready / sleep:MS / hold   say so / pause / stay until killed
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"

namespace kernel_helper {

using namespace platform;

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

Milliseconds Timeout(const std::string& text) {
    return text == "inf" ? Infinite : static_cast<Milliseconds>(std::stoul(text));
}

const char* Text(Wait_Result result) {
    switch (result) {
        case Wait_Result::Signalled: return "signalled";
        case Wait_Result::Timed_Out: return "timed out";
        case Wait_Result::Failed: break;
    }
    return "failed";
}

const char* Text(Msg_Queue_Result result) {
    switch (result) {
        case Msg_Queue_Result::Done: return "done";
        case Msg_Queue_Result::Timed_Out: return "timed out";
        case Msg_Queue_Result::Broken: return "broken";
        case Msg_Queue_Result::Message_Too_Long: return "too long";
        case Msg_Queue_Result::Buffer_Too_Small: return "buffer too small";
        case Msg_Queue_Result::Failed: break;
    }
    return "failed";
}

struct Objects {
    std::map<std::string, Named_Event> events;
    Named_Event* event = nullptr;
    Named_Mutex mutex;
    Shared_Area area;
    Msg_Queue queue;

    Named_Event* Event(const std::string& name) {
        auto found = events.find(name);
        if (found == events.end()) found = events.emplace(name, Named_Event::Create_Or_Open(name)).first;
        return found->second ? &found->second : nullptr;
    }
};

void Run(Objects& o, const std::string& step) {
    std::vector<std::string> a = Split(step, ':');
    const std::string& verb = a[0];
    if (verb == "event") {
        o.event = o.Event(a.at(1));
        Say(o.event != nullptr ? "event" : "event failed");
    } else if (verb == "set") {
        Say(o.event != nullptr && o.event->Set() ? "set" : "set failed");
    } else if (verb == "wait") {
        Say(o.event != nullptr ? Text(o.event->Wait(Timeout(a.at(1)))) : "failed");
    } else if (verb == "wait-any") {
        std::vector<Named_Event*> events;
        for (const std::string& name : Split(a.at(2), ',')) events.push_back(o.Event(name));
        Wait_Any_Result result = Wait_Any(events, Timeout(a.at(1)));
        std::string line = Text(result.result);
        if (result.result == Wait_Result::Signalled) line += " " + std::to_string(result.index);
        Say(line);
    } else if (verb == "mutex") {
        o.mutex = Named_Mutex::Create_Or_Open(a.at(1));
        Say(o.mutex ? "mutex" : "mutex failed");
    } else if (verb == "lock") {
        Wait_Result result = o.mutex.Lock(Timeout(a.at(1)));
        Say(result == Wait_Result::Signalled ? "locked" : Text(result));
    } else if (verb == "unlock") {
        Say(o.mutex.Unlock() ? "unlocked" : "unlock failed");
    } else if (verb == "area") {
        o.area = Shared_Area::Create_Or_Open(a.at(1), std::stoul(a.at(2)));
        Say(o.area ? "area " + std::to_string(o.area.Size()) : "area failed");
    } else if (verb == "poke") {
        static_cast<unsigned char*>(o.area.Data())[std::stoul(a.at(1))] =
            static_cast<unsigned char>(std::stoul(a.at(2)));
        Say("poked");
    } else if (verb == "peek") {
        Say("byte " + std::to_string(static_cast<unsigned char*>(o.area.Data())[std::stoul(a.at(1))]));
    } else if (verb == "queue") {
        Msg_Queue_Options options;
        options.read_access = a.at(2) == "r";
        options.max_messages = static_cast<std::uint32_t>(std::stoul(a.at(3)));
        options.max_message_size = static_cast<std::uint32_t>(std::stoul(a.at(4)));
        options.flags = static_cast<std::uint32_t>(std::stoul(a.at(5)));
        o.queue = Msg_Queue::Create_Or_Open(a.at(1), options);
        Say(o.queue ? "queue" : "queue failed");
    } else if (verb == "put") {
        Say(std::string("put ") + Text(o.queue.Write(a.at(1).data(), a.at(1).size(), Timeout(a.at(2)))));
    } else if (verb == "put-many") {
        unsigned long count = std::stoul(a.at(1));
        std::vector<unsigned char> message(std::stoul(a.at(2)));
        unsigned long written = 0;
        Msg_Queue_Result result = Msg_Queue_Result::Done;
        for (; written < count; ++written) {
            auto number = static_cast<std::uint32_t>(written);
            std::memcpy(message.data(), &number, std::min(sizeof number, message.size()));
            result = o.queue.Write(message.data(), message.size(), Timeout(a.at(3)));
            if (result != Msg_Queue_Result::Done) break;
        }
        Say("put-many " + std::to_string(written) + " " + Text(result));
    } else if (verb == "get") {
        std::vector<char> buffer(std::stoul(a.at(1)));
        std::size_t got = 0;
        Msg_Queue_Result result = o.queue.Read(buffer.data(), buffer.size(), Timeout(a.at(2)), &got);
        Say(result == Msg_Queue_Result::Done ? "got " + std::string(buffer.data(), got)
                                             : std::string("get ") + Text(result));
    } else if (verb == "ready") {
        Say("ready");
    } else if (verb == "sleep") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoul(a.at(1))));
    } else if (verb == "hold") {
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
    } else {
        Say("unknown step " + step);
        std::exit(2);
    }
}

}  // namespace kernel_helper

int main(int argc, char** argv) {
    using namespace kernel_helper;
    Objects objects;
    for (int i = 1; i < argc; ++i) Run(objects, argv[i]);
    return 0;
}
