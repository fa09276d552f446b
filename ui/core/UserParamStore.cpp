#include "ui/core/UserParamStore.h"

UserParamStore* UserParamStore::get_Instance() {
    static UserParamStore* const instance = new UserParamStore();
    return instance;
}

std::vector<std::wstring> UserParamStore::GetAllChannelNames(std::vector<std::wstring> names) {
    std::lock_guard guard(lock_);
    names_.clear();
    const auto count = static_cast<std::int32_t>(m_mapChannelName.size());
    for (std::int32_t id = 0; id < count; ++id) {
        // Only ids that hold a name: a look-up must not add an empty one.
        if (auto found = m_mapChannelName.find(id); found != m_mapChannelName.end())
            names.push_back(found->second);
    }
    return names;
}
