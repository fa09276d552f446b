/*
 * Appends the arguments of each recorded call to a public list, so a test can compare them after
 * the replies were handled. Order is kept within a list but not between lists. Two flags set the
 * answers given back to the reply code.
 */
#pragma once

// A Reply_Effects that records what the replies asked for, for the codec's tests.

#include <string>
#include <vector>

#include "acq_engine/frontend/Front_End_Replies.h"

// Assigning {} empties all lists and sets both flags back to true, which lets a test start a new
// step.
struct Recording_Effects : Reply_Effects {
    std::vector<std::wstring> events;
    std::vector<std::uint8_t> diagnostic_status;
    std::vector<std::uint8_t> models;
    std::vector<std::int32_t> coulomb_counts;
    std::vector<Device_Information> stored;
    std::vector<std::int32_t> commands;
    std::vector<std::vector<std::uint8_t>> forwarded;
    std::vector<std::wstring> switch_offs;
    std::vector<std::pair<std::int32_t, float>> cold_junction_offsets;
    bool start_up_done = true;
    bool forward_succeeds = true;

    // Copies the text into an owned string, so the record does not depend on the caller's buffer.
    void Set_Event(std::wstring_view name) override { events.emplace_back(name); }
    void Write_Diagnostic_Status(std::uint8_t status) override { diagnostic_status.push_back(status); }
    void Write_Model_Number(std::uint8_t model) override { models.push_back(model); }
    void Publish_Coulomb_Count(std::int32_t count) override { coulomb_counts.push_back(count); }
    void Store_Device_Information(const Device_Information& information) override {
        stored.push_back(information);
    }
    bool Queue_Command(std::int32_t id) override {
        commands.push_back(id);
        return true;
    }
    void Set_Cold_Junction_Offset(std::int32_t input, float offset) override {
        cold_junction_offsets.emplace_back(input, offset);
    }
    bool Forward_Calibration(std::span<const std::uint8_t> message) override {
        // The message is recorded even when forward_succeeds is false, so a test can still see the
        // attempt.
        forwarded.emplace_back(message.begin(), message.end());
        return forward_succeeds;
    }
    void Over_Temperature_Switch_Off(std::wstring_view ui_event) override {
        switch_offs.emplace_back(ui_event);
    }
    bool Start_Up_Done() const override { return start_up_done; }
};
