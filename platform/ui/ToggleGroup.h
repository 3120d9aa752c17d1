#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

class Toggle;

// At most one of its toggles is on; with allowSwitchOff false, pressing the one that is on
// leaves it on.
class ToggleGroup : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    bool allowSwitchOff() const { return m_allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { m_allowSwitchOff = value; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // `toggle` turned on: every other toggle of the group goes off (with notification when `notify`).
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    bool AnyTogglesOn() const;
    const std::vector<Toggle*>& toggles() const { return toggles_; }

private:
    bool m_allowSwitchOff = false;
    std::vector<Toggle*> toggles_;  // active, enabled members; each leaves in its OnDisable
};
