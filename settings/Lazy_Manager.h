#pragma once

// The lazy creation every member kind of Configuration_Manager follows: the first operation of a
// kind that needs its manager makes it with the kind's area name and maps it (Initialize); copies
// of the object share it from then on.

#include <memory>
#include <string>
#include <string_view>

namespace Param_Store {

template <class Manager>
Manager& Lazy_Manager(std::shared_ptr<Manager>& reference, std::wstring_view area_name) {
    if (!reference) {
        reference = std::make_shared<Manager>(std::wstring(area_name));
        (void)reference->Initialize();
    }
    return *reference;
}

}  // namespace Param_Store
