#pragma once
#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/core/Component.h"

namespace component_cast_detail {
enum Answer : uint8_t { kUnknown, kIs, kIsNot };
// What dynamic_cast said of each component class (by ClassInfo::id) when asked for a T.
template <class T>
inline std::vector<uint8_t> answers;
}  // namespace component_cast_detail

// The component as a T (a component class or an interface it implements), or null. A
// component's class never changes, so dynamic_cast is asked once per class and T and its
// answer kept in a table: look-ups on per-frame paths (GetComponent, the UI's walk, the
// physics' messages) cost an index instead of a walk over type names.
template <class T>
T* ComponentCast(Component* component) {
    using namespace component_cast_detail;
    if (!component) return nullptr;
    const uint32_t id = component->GetClass().id;
    std::vector<uint8_t>& known = answers<std::remove_cv_t<T>>;
    if (id >= known.size()) known.resize(id + 1, kUnknown);
    uint8_t& answer = known[id];
    if (answer == kUnknown) answer = dynamic_cast<T*>(component) ? kIs : kIsNot;
    assert((answer == kIs) == (dynamic_cast<T*>(component) != nullptr) && "a component's ClassInfo is its own class");
    if (answer == kIsNot) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(component);
    else
        return dynamic_cast<T*>(component);  // an interface: reached across the hierarchy
}

template <class T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<const T>(const_cast<Component*>(component));
}
