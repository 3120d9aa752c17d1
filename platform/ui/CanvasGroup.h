#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// Fades, locks or lets clicks through a whole UI subtree. Alpha multiplies with the groups
// above (unless ignoreParentGroups); interactable false makes every Selectable below
// non-interactable; blocksRaycasts false lets the pointer through to what lies beneath.
// A disabled group has no effect.
class CanvasGroup : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    float alpha() const { return m_alpha; }
    void SetAlpha(float value);  // clamped to 0..1
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value) { m_interactable = value; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_blocksRaycasts = value; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_ignoreParentGroups = value; }

    // The group state that reaches `go` from its own and its ancestors' enabled groups.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject* go);

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};
