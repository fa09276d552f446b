#pragma once

#include <atomic>
#include <string_view>

namespace platform::trace {

// The device's debug output: standard error, one whole line per call (lines of several threads
// and processes never interleave within a line). A line end is added when the text has none.
void Debug_Output(std::string_view text);
void Debug_Output(std::wstring_view text);

namespace detail {
extern std::atomic<bool> Entry_Exit_Enabled;
}

// The switch of the entry and exit lines: off unless DAQ_TRACE=1 is in the environment at start.
inline bool Entry_Exit_Enabled() { return detail::Entry_Exit_Enabled.load(std::memory_order_relaxed); }
void Set_Entry_Exit_Enabled(bool enabled);

// Writes "BEGIN : <name>" when made and "END : <name>" when it goes out of scope, while the
// switch is on; costs one load and a branch when it is off. `name` is "Class::Method" and must
// outlive the scope (a literal).
class Scope {
public:
    explicit Scope(const char* name) : name_(Entry_Exit_Enabled() ? name : nullptr) {
        if (name_ != nullptr) Begin();
    }
    ~Scope() {
        if (name_ != nullptr) End();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    void Begin() const;
    void End() const;
    const char* name_;
};

}  // namespace platform::trace

#define DAQ_TRACE_CONCAT_INNER(a, b) a##b
#define DAQ_TRACE_CONCAT(a, b) DAQ_TRACE_CONCAT_INNER(a, b)
// DAQ_TRACE_SCOPE("Configuration_Manager::User_Login");
#define DAQ_TRACE_SCOPE(name) ::platform::trace::Scope DAQ_TRACE_CONCAT(daq_trace_scope_, __LINE__)(name)
