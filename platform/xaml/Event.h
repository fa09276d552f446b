#pragma once

// Events of elements, property bags and collections.
//
// Delivery rules (the same for every event of the runtime):
// - an event is raised synchronously, inside the call that caused it, whether the cause was a
//   touch or a change made from code; a handler may change other values, whose events then run
//   nested inside it;
// - handlers run in order of attachment; one added while the event is being raised runs from
//   the next raise on; one removed while the event is being raised does not run any more.

#include "platform/xaml/Xaml_Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::xaml {

class Element;

struct Routed_Event_Args {
    // The element on which the input arrived; for bubbling pointer events it differs from the
    // sender on the ancestors.
    Element* original_source = nullptr;
    // A handler sets it to stop a bubbling pointer event, or a typed key from being inserted.
    bool handled = false;
};

struct Selection_Changed_Args : Routed_Event_Args {
    int old_index = -1;
    int new_index = -1;
};

struct Text_Changed_Args : Routed_Event_Args {};

struct Value_Changed_Args : Routed_Event_Args {
    double old_value = 0;
    double new_value = 0;
};

struct Key_Event_Args : Routed_Event_Args {
    int key = 0;            // platform key code (Key::Enter, '0' .. '9', 'A' .. 'Z', ...)
    wchar_t character = 0;  // the character typed, 0 for keys that type none
};

struct Pointer_Event_Args : Routed_Event_Args {
    Point position;  // in the coordinates of the window
};

template <class Sender, class Args>
class Event {
public:
    using Handler = std::function<void(Sender& sender, Args& args)>;
    using Token = std::uint32_t;

    // Returns a token for Remove; never 0.
    Token Add(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->token = next_token_++;
        slot->handler = std::move(handler);
        slots_.push_back(slot);
        return slot->token;
    }

    bool Remove(Token token) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->removed = true;
                slots_.erase(it);
                return true;
            }
        }
        return false;
    }

    void Remove_All() {
        for (auto& slot : slots_) slot->removed = true;
        slots_.clear();
    }

    std::size_t Count() const { return slots_.size(); }

    void Raise(Sender& sender, Args& args) {
        if (slots_.empty()) return;
        // A copy, so that handlers may attach and detach while this raise runs.
        const auto snapshot = slots_;
        for (const auto& slot : snapshot) {
            if (!slot->removed && slot->handler) slot->handler(sender, args);
        }
    }

private:
    struct Slot {
        Token token = 0;
        bool removed = false;
        Handler handler;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    Token next_token_ = 1;
};

}  // namespace platform::xaml
