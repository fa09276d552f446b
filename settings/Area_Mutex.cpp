#include "settings/Area_Mutex.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "common/Named_Objects.h"
#include "platform/Device_Root.h"
#include "platform/kernel/Waiting_Lock.h"
#include "platform/trace/Trace.h"

namespace Param_Store {

namespace {

// The deaths after which each area was put back in this process, by device root and area name:
// every manager of the area in the process shares it, so a manager made later (or one nested in
// another's access) never reads the file again over what the process stored since.
struct Checked_Areas {
    std::mutex lock;
    std::map<std::pair<std::string, std::wstring>, std::uint32_t> deaths;
};

// Never destroyed: a thread still running while the program ends may lock an area.
Checked_Areas& Checked() {
    static auto* const checked = new Checked_Areas;
    return *checked;
}

}  // namespace

Area_Mutex::Area_Mutex() : mutex_(platform::Named_Mutex::Create_Or_Open(named_objects::Mem_Map_Mutex)) {}

void Area_Mutex::On_Holder_Death(std::wstring area_name, std::function<bool()> repair) {
    area_name_ = std::move(area_name);
    repair_ = std::move(repair);
}

Area_Mutex::Guard Area_Mutex::Lock(const char* who) const {
    Guard guard = platform::Lock_Waiting(mutex_, who, "Mem_Map_Mutex", Lock_Timeout);
    if (!guard) {
        platform::trace::Debug_Output(std::string(who) +
                                      ": Mem_Map_Mutex not available; the area is left alone");
        return guard;
    }
    if (guard.Owner_Died()) {
        platform::trace::Debug_Output(std::string(who) +
                                      ": Mem_Map_Mutex taken over from a holder that died holding it; each "
                                      "area is read again from its file at its next access");
    }
    if (repair_ && !repairing_) Check_Area();
    return guard;
}

void Area_Mutex::Check_Area() const {
    const std::uint32_t deaths = mutex_.Holder_Deaths();
    if (deaths == checked_deaths_) return;
    auto& checked = Checked();
    const auto key = std::make_pair(platform::Device_Namespace(), area_name_);
    {
        std::lock_guard hold(checked.lock);
        if (auto found = checked.deaths.find(key); found != checked.deaths.end() && found->second == deaths) {
            checked_deaths_ = deaths;
            return;
        }
    }
    repairing_ = true;
    const bool repaired = repair_();
    repairing_ = false;
    if (!repaired) return;
    checked_deaths_ = deaths;
    {
        std::lock_guard hold(checked.lock);
        checked.deaths[key] = deaths;
    }
    platform::trace::Debug_Output(L"settings: " + area_name_ +
                                  L" put back as its file has it after a holder of Mem_Map_Mutex died");
}

}  // namespace Param_Store
