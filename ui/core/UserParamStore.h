#pragma once

// Process-wide store of channel names by channel id, asked by the threshold page for all
// channel names. Nothing in the system adds names, so it hands back the caller's list as given.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class UserParamStore {
public:
    // The process's one store, made on the first call.
    static UserParamStore* get_Instance();

    // A copy of `names` with the store's names (ids 0 up to the count - 1) appended.
    std::vector<std::wstring> GetAllChannelNames(std::vector<std::wstring> names);

private:
    UserParamStore() = default;

    std::mutex lock_;
    std::map<std::int32_t, std::wstring> m_mapChannelName;
    std::vector<std::wstring> names_;
};
