/*
 * Keeps a duplicate-free list of borrowed toggles in the order they registered and, when one turns
 * on, switches the others off.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

void ToggleGroup::Reflect(ClassBuilder& r) { r.Field("m_allowSwitchOff", &ToggleGroup::m_allowSwitchOff); }

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(toggles_, toggle); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // A copy: a listener may move toggles between groups.
    const std::vector<Toggle*> members = toggles_;
    for (Toggle* other : members) {
        // The toggle that reported itself is skipped, or the group would switch off the one just
        // chosen.
        if (other == toggle) continue;
        if (notify)
            other->SetIsOn(false);
        else
            other->SetIsOnWithoutNotify(false);
    }
}

// An empty group gives false.
bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}
