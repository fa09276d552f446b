#include "server/core/live_data/Live_Data_Stream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/Named_Objects.h"
#include "platform/clock/Clock.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/channels/Channel_List_Mark.h"

namespace server {

namespace {

constexpr std::string_view Stream_Frame_Head = "0xA5 0x00 0x00 00557 ";
constexpr std::string_view Data_Key = "DATA ";
// "DATA " and the closing ";" around the items, counted in the payload length.
constexpr std::size_t Data_Payload_Extra = 6;
// Room for any sample: "%f" of the largest double is 317 characters, the index at most 11.
constexpr std::size_t Sample_Text_Size = 400;

// The sample's text, or nothing when it cannot be written whole.
std::string_view Format_Sample(const Live_Sample_Record& record, long long identifier,
                               char (&text)[Sample_Text_Size]) {
    const int n = std::snprintf(text, sizeof text, "%lld:%f", identifier, record.value);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) return {};
    return std::string_view(text, static_cast<std::size_t>(n));
}

}  // namespace

std::size_t Format_Live_Items(const Live_Data_Area& area, std::size_t channel_count,
                              Live_Sample_Position& position, Live_Item_Text& items,
                              const Live_Identifiers* identifiers) {
    const std::size_t slots = std::min(channel_count, Live_Data_Slot_Count);
    std::size_t appended = 0;
    for (; position.Slot < slots; ++position.Slot, position.Record = 0) {
        // A slot holds the samples of the channel at its list place.
        if (identifiers != nullptr && (*identifiers)[position.Slot] == 0) continue;
        // The counts come from another process: a wrong one never reaches past its slot.
        const auto count = static_cast<std::size_t>(std::clamp<std::int32_t>(
            area.count[position.Slot], 0, static_cast<std::int32_t>(Live_Data_Records_Per_Slot)));
        for (; position.Record < count; ++position.Record) {
            char text[Sample_Text_Size];
            const Live_Sample_Record& record = area.slots[position.Slot][position.Record];
            const long long identifier = identifiers != nullptr ? (*identifiers)[position.Slot]
                                                                : static_cast<long long>(record.channel) + 1;
            const std::string_view sample = Format_Sample(record, identifier, text);
            if (sample.empty()) continue;
            const bool first = items.Empty();
            if (items.Length() + (first ? 0 : 1) + sample.size() > Live_Item_Text::Capacity) {
                if (first) continue;  // never fits: dropped rather than blocking the rest
                return appended;
            }
            (void)((first || items.Append(',')) && items.Append(sample));
            ++appended;
        }
    }
    return appended;
}

bool Format_Live_Frame(Reply_Text& frame, std::string_view items) {
    char length[24];
    auto [end, error] = std::to_chars(length, length + sizeof length, items.size() + Data_Payload_Extra);
    frame.Clear();
    return error == std::errc() && frame.Append(Stream_Frame_Head) &&
           frame.Append(std::string_view(length, static_cast<std::size_t>(end - length))) &&
           frame.Append(' ') && frame.Append(Data_Key) && frame.Append(items) && frame.Append("; ");
}

Live_Data_Stream::Live_Data_Stream() : Live_Data_Stream(Live_List_Mark_Source{}) {
    settings_ = std::make_unique<Param_Store::Configuration_Manager>();
    list_mark_ = [this]() -> std::optional<std::uint32_t> {
        const auto list = settings_->Initialize_Channel(false);
        if (!list) return std::nullopt;
        return Param_Store::Channel_List_Mark(*list);
    };
}

Live_Data_Stream::~Live_Data_Stream() = default;

Live_Data_Stream::Live_Data_Stream(Live_List_Mark_Source list_mark)
    : area_(platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data, sizeof(Live_Data_Area))),
      skipped_area_(platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data_Skipped,
                                                          sizeof(live_data::Live_Data_Skipped))),
      mutex_(platform::Named_Mutex::Create_Or_Open(named_objects::Live_Data_Mutex)),
      list_mark_(std::move(list_mark)) {
    if (!area_) {
        const int error = errno;
        platform::trace::Debug_Output("Could not open file mapping object (" + std::to_string(error) +
                                      ").\n");
    }
}

bool Live_Data_Stream::Copy_Area() {
    if (!area_ || !mutex_) return false;
    const platform::Named_Mutex_Lock hold(mutex_, live_data::k_Mutex_Wait_Ms);
    if (!hold) return false;
    // The mutex is held only for the copy; the samples are formatted from the copy.
    std::memcpy(&copy_, area_.Data(), sizeof copy_);
    // Taking the samples out (the counts back to 0) sends each sample once, never twice; the
    // engine appends its next ones after what is still there, never over it.
    auto* shared = static_cast<Live_Data_Area*>(area_.Data());
    std::memset(shared->count, 0, sizeof shared->count);
    std::uint64_t skipped = skipped_seen_;
    if (skipped_area_)
        skipped = static_cast<const live_data::Live_Data_Skipped*>(skipped_area_.Data())->values;
    // A new engine counts from 0 again.
    if (skipped > skipped_seen_) {
        platform::trace::Debug_Output("server: the stream fell behind the engine; " +
                                      std::to_string(skipped - skipped_seen_) + " samples were not sent");
    }
    skipped_seen_ = skipped;
    return true;
}

bool Live_Data_Stream::Copy_Is_Current() {
    std::size_t samples = 0;
    for (const std::int32_t count : copy_.count) {
        samples += static_cast<std::size_t>(
            std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(Live_Data_Records_Per_Slot)));
    }
    if (samples == 0) return true;
    // Read after the copy: a list changed since the engine measured them never names them.
    const std::optional<std::uint32_t> mark = list_mark_ ? list_mark_() : std::nullopt;
    if (mark && *mark == copy_.list_mark) {
        dropping_ = false;
        return true;
    }
    // Told once a spell: an engine that has not yet measured under the new list publishes on.
    if (!dropping_) {
        platform::trace::Debug_Output(
            "server: samples measured under another channel list than the stored one are not sent");
    }
    dropping_ = true;
    return false;
}

void Live_Data_Stream::Send(Serial_Port& port, std::string_view reply_text) {
    std::memcpy(wire_.data(), reply_text.data(), reply_text.size());
    wire_[reply_text.size()] = static_cast<char>(Calculate_Checksum(reply_text));
    wire_[reply_text.size() + 1] = Carriage_Return;
    // A failed write is not retried: the next turn sends newer samples.
    (void)port.Write(std::span<const char>(wire_.data(), reply_text.size() + 2));
}

void Live_Data_Stream::Stream_Live_Data(Serial_Port* port, std::span<char> buffer,
                                        const Live_Identifiers* identifiers) {
    const std::uint32_t start = platform::Get_Tick_Count();
    // The area holds what the engine measured for the current user's channels, each in its
    // list position's slot: every slot is read, with no count or rate of the server's own that a
    // request would first have to set (a stream asked for after a restart, with no channel or rate
    // request before it, streams at once).
    if (Copy_Area() && Copy_Is_Current()) {
        const std::size_t channels = Live_Data_Slot_Count;
        Live_Sample_Position position;
        if (buffer.empty()) {
            for (;;) {
                items_.Clear();
                if (Format_Live_Items(copy_, channels, position, items_, identifiers) == 0) break;
                if (port != nullptr && Format_Live_Frame(frame_, items_.View())) Send(*port, frame_.View());
            }
        } else {
            items_.Clear();
            if (Format_Live_Items(copy_, channels, position, items_, identifiers) > 0) {
                std::string_view items = items_.View();
                // Only whole samples: cut before the last one that does not fit the buffer.
                while (items.size() >= buffer.size()) {
                    const std::size_t comma = items.rfind(',');
                    items = comma == std::string_view::npos ? std::string_view() : items.substr(0, comma);
                }
                std::memcpy(buffer.data(), items.data(), items.size());
                buffer[items.size()] = '\0';
            }
        }
    }
    const std::uint32_t spent = platform::Get_Tick_Count() - start;
    if (spent < Live_Pump_Period_Ms) platform::Sleep(Live_Pump_Period_Ms - spent);
}

}  // namespace server
