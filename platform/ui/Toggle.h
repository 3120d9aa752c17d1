#pragma once
#include <vector>

#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UnityEvent.h"


// An on/off switch (sound and vibration mute). A click flips it; its graphic (the check
// mark) shows only while it is on. A change runs the calls bound in content (`m_onValueChanged`,
// methods that read isOn) and then the C++ listeners with the new value; setting the value it
// already has tells nobody.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    static void Reflect(ClassBuilder& r);

    UnityEvent<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    Graphic* graphic() const { return m_graphic.get(); }
    void SetGraphic(Graphic* value);
    ToggleGroup* group() const { return m_group.get(); }
    void SetGroup(ToggleGroup* value);

    const std::vector<PersistentCall>& persistentCalls() const { return m_onValueChanged; }
    void AddPersistentCall(Object* target, const std::string& methodName);

    void OnPointerClick(PointerEventData& eventData) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool m_isOn = true;
    Ref<Graphic> m_graphic;
    Ref<ToggleGroup> m_group;
    std::vector<PersistentCall> m_onValueChanged;
    Ref<ToggleGroup> registeredIn_;  // the group may go first
};
