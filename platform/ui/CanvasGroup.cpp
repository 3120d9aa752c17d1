/*
 * Exposes the group's settings to reflection and combines the groups at and above an object by
 * walking up its parents.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/core/ComponentCast.h"

void CanvasGroup::Reflect(ClassBuilder& r) {
    r.Field("m_alpha", &CanvasGroup::m_alpha);
    r.Field("m_interactable", &CanvasGroup::m_interactable);
    r.Field("m_blocksRaycasts", &CanvasGroup::m_blocksRaycasts);
    r.Field("m_ignoreParentGroups", &CanvasGroup::m_ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float value) { m_alpha = std::clamp(value, 0.0f, 1.0f); }

// A null object gets the default effect, which changes nothing.
CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject* go) {
    Effect effect;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (auto& c : t->gameObject()->components()) {
            auto* group = ComponentCast<CanvasGroup>(c.get());
            if (!group || !group->enabled()) continue;
            // Clamped again because reflection binds the field directly, bypassing SetAlpha.
            effect.alpha *= std::clamp(group->m_alpha, 0.0f, 1.0f);
            effect.interactable = effect.interactable && group->m_interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && group->m_blocksRaycasts;
            // Only noted here, so other groups on the same object still count before the walk
            // ends.
            stop = stop || group->m_ignoreParentGroups;
        }
        if (stop) break;
    }
    return effect;
}
