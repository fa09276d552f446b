#include "settings/channels/Channel_Delete_Rule.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/trace/Trace.h"
#include "settings/Area_List.h"

namespace Param_Store {

namespace {

template <std::size_t N>
std::u16string_view Channel_Text(const char16_t (&field)[N]) {
    return {field, static_cast<std::size_t>(std::find(field, field + N, u'\0') - field)};
}

// The first of the `count` records whose name is `name`, as the engine finds a source; -1 for none.
int First_Channel_Named(const Channel_Parameters* records, int count, std::u16string_view name) {
    for (int i = 0; i < count; ++i) {
        if (Channel_Text(records[i].Channel_Name) == name) return i;
    }
    return -1;
}

}  // namespace

std::vector<int> Deleted_Channel_Positions(const Channel_Parameter_List& list,
                                           const std::vector<int>& indexes) {
    const int count = Records_In_Use<Channel_Parameter_List::Capacity>(list.Count);
    std::vector<bool> going(static_cast<std::size_t>(count), indexes.empty());
    if (!indexes.empty()) {
        // The positions still in the list, in order, as each removal leaves them.
        std::vector<int> left(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) left[static_cast<std::size_t>(i)] = i;
        // An index is looked for from the last one on: one passed over (or beyond the list) walks
        // to the list's end, and every index after it reaches nothing either.
        int position = 0;
        for (int index : indexes) {
            if (index < position || index >= static_cast<int>(left.size())) {
                platform::trace::Debug_Output("Delete_Channel_Data: index " + std::to_string(index) +
                                              " reaches no channel, ignored");
                position = count;
                continue;
            }
            position = index;
            going[static_cast<std::size_t>(left[static_cast<std::size_t>(position)])] = true;
            left.erase(left.begin() + position);
        }
    }
    // Until no more go: a math channel made of one that goes goes too.
    for (bool more = true; more;) {
        more = false;
        for (int i = 0; i < count; ++i) {
            const Channel_Parameters& record = list.Records[i];
            if (going[static_cast<std::size_t>(i)] || record.Channel_Type != 0) continue;
            for (const std::u16string_view source :
                 {Channel_Text(record.Source_Channel_A), Channel_Text(record.Source_Channel_B)}) {
                const int found = First_Channel_Named(list.Records, count, source);
                if (found >= 0 && found != i && going[static_cast<std::size_t>(found)]) {
                    going[static_cast<std::size_t>(i)] = true;
                    more = true;
                    break;
                }
            }
        }
    }
    std::vector<int> positions;
    for (int i = 0; i < count; ++i) {
        if (going[static_cast<std::size_t>(i)]) positions.push_back(i);
    }
    return positions;
}

}  // namespace Param_Store
