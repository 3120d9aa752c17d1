/*
 * Picks which of the waiting people are shown and keeps them in m_EnabledObjects for
 * GetEnabledFollowers. The pick runs in Start or on the first request, whichever comes first, and
 * m_picked stops the other from repeating it. With m_useOnStart off, the list stays empty until
 * EnableObject is called.
 */
#include "objects/Character.h"

#include <algorithm>

#include "crowd/Follower.h"
#include "level/LevelPart.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"

void Character::Reflect(ClassBuilder& r) {
    r.Field("m_objects", &Character::m_objects);
    r.Field("m_useOnStart", &Character::m_useOnStart);
    r.Method("EnableObject", &Character::EnableObject);
}

void Character::Start() {
    m_indexRandom = Random::Range(0, static_cast<int>(m_objects.size()));
    if (m_useOnStart && !m_picked) EnableObject();
}

const std::vector<Ref<GameObject>>& Character::GetEnabledFollowers() {
    if (m_useOnStart && !m_picked) EnableObject();
    return m_EnabledObjects;
}

void Character::EnableObject() {
    m_picked = true;
    for (const Ref<GameObject>& person : m_objects) {
        if (!person) continue;
        person->SetActive(false);
        if (Follower* follower = person->GetComponent<Follower>()) follower->SetWeapon();
    }
    const Transform* parent = transform()->parent();
    const Transform* stage = parent ? parent->parent() : nullptr;
    const LevelPart* part = stage ? stage->gameObject()->GetComponent<LevelPart>() : nullptr;
    // Without a LevelPart two parents up, nobody is shown.
    const int n = part ? part->m_alliesAmount : 0;
    const int count = static_cast<int>(m_objects.size());
    if (n > count) Debug::LogError("Need Add Spawn Object To Character");
    // Picked afresh each time, so a second call does not hand the same people over twice.
    m_EnabledObjects.clear();
    // The first n entries are taken in list order: with 4 wanted and 3 listed, the error is logged
    // and 3 appear. A null entry uses up its turn.
    for (int i = 0; i < std::min(n, count); ++i) {
        const Ref<GameObject>& person = m_objects[static_cast<size_t>(i)];
        if (!person) continue;
        person->SetActive(true);
        m_EnabledObjects.push_back(person);
    }
}
