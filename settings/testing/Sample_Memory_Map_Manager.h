#pragma once

// A small form-A kind that exists only for the tests of the area base: the pattern of every real
// kind (record, counted list, manager with Initialize, Get/Set_Memory_Map and a file write and
// read), over an area and a settings file that no real kind uses.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"

namespace Param_Store::testing {

inline constexpr std::wstring_view Sample_Memory = L"SampleMemory";
// "/AlarmMemory.txt": a settings file that no operation of the device uses.
inline constexpr CONFIG_TYPE Sample_Config_Type = CONFIG_TYPE_ALARM_MEMORY;

class Sample_Parameters {
public:
    char16_t Name[20] = {};
    std::int32_t Value = 0;
    float Level = 0.0f;
};
static_assert(sizeof(Sample_Parameters) == 48);
static_assert(offsetof(Sample_Parameters, Value) == 40);

class Sample_Parameter_List {
public:
    static constexpr std::size_t Capacity = 4;
    Sample_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(Sample_Parameter_List) == 196);
static_assert(offsetof(Sample_Parameter_List, Count) == 192);

class Sample_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit Sample_Memory_Map_Manager(std::wstring area_name);
    ~Sample_Memory_Map_Manager() override;

    int Initialize();
    void Get_Memory_Map(Sample_Parameter_List& out) const;
    int Set_Memory_Map(const Sample_Parameter_List& list);
    // Line: name ";" value ";" level "\r\n".
    int Write_Sample_Data();
    int Read_Sample_Data();

    bool Is_Shared() const { return View() != nullptr; }

    // The codec and the area calls, open to the tests.
    using Memory_Map_Manager::Delete_Configuration;
    using Memory_Map_Manager::Read_Configuration;
    using Memory_Map_Manager::Write_Configuration;

private:
    Area_Mutex Mutex;
    std::shared_ptr<Sample_Parameter_List> List;
};

}  // namespace Param_Store::testing
