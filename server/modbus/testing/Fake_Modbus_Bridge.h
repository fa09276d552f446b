#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "server/modbus/Modbus_Bridge_Interface.h"
#include "server/modbus/Modbus_Register_Map.h"

namespace server::testing {

// Stands in for the bridge to the text commands: answers the status registers from a table and
// records every call, with the register as stored in the map at the moment of the call (also a
// write-only one, which no client reads back).
class Fake_Modbus_Bridge final : public Modbus_Bridge_Interface {
public:
    enum class Kind { Read_Status, Write_Register, Send_Wifi_Credentials };
    struct Call {
        Kind kind;
        std::uint16_t address;
        std::uint16_t value;
        std::uint16_t stored;  // the register's value in the map during the call (writes only)
        bool operator==(const Call&) const = default;
    };

    std::map<std::uint16_t, std::uint16_t> status_values{{500, 300}, {501, 87}, {502, 1}};
    // Makes every write throw, as a failing text command might.
    bool throw_on_write = false;
    // Writes (address, value) the device refuses, as its text command answers an error.
    std::set<std::pair<std::uint16_t, std::uint16_t>> refused;
    // Runs inside Write_Register after the call is recorded, e.g. to look at the whole map.
    std::function<void(std::uint16_t address, Modbus_Register_Map& map)> on_write;

    std::uint16_t u16_Read_Status_Register(std::uint16_t address) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({Kind::Read_Status, address, 0, 0});
        const auto found = status_values.find(address);
        return found == status_values.end() ? 0 : found->second;
    }
    bool Write_Register(std::uint16_t address, std::uint16_t value, Modbus_Register_Map& map) override {
        std::lock_guard lock(mutex_);
        if (throw_on_write) throw std::runtime_error("text command failed");
        calls_.push_back({Kind::Write_Register, address, value, map.Holding_Table().Written(address)});
        if (on_write) on_write(address, map);
        return !refused.contains({address, value});
    }
    void Send_Wifi_Credentials(std::uint16_t value, Modbus_Register_Map& map) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({Kind::Send_Wifi_Credentials, 799, value, map.Holding_Table().Written(799)});
    }

    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Only the writes (status reads are asked for every low address that code 3 reads).
    std::vector<Call> Writes() const {
        std::lock_guard lock(mutex_);
        std::vector<Call> writes;
        for (const Call& call : calls_) {
            if (call.kind != Kind::Read_Status) writes.push_back(call);
        }
        return writes;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace server::testing
