/*
 * Keeps one snapshot of crowd positions behind a class-wide instance pointer. SaveFollowersData
 * fills the list in child order and GetFollowerPos reads it back by that index, so an index means
 * a child's place at saving time, not a particular person. CheckContent separately verifies the
 * formation used for the final fight.
 */
#include "level/FollowerSaver.h"

#include <algorithm>
#include <string>

#include "crowd/Follower.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"

void FollowersData::Reflect(ClassBuilder& r) { r.Field("pos", &FollowersData::pos); }

FollowerSaver::FollowerSaver() { instance = Ref<FollowerSaver>(this); }

FollowerSaver::~FollowerSaver() {
    // If a newer saver has already taken over the pointer, the older one's destruction must leave
    // it alone.
    if (instance.get() == this) instance = nullptr;
}

void FollowerSaver::Reflect(ClassBuilder& r) {
    r.Field("m_followerBaseForWin", &FollowerSaver::m_followerBaseForWin);
    r.Check(&FollowerSaver::CheckContent);
}

void FollowerSaver::CheckContent(const FollowerSaver& saver, ContentCheck& check) {
    const GameObject* formation = saver.m_followerBaseForWin.get();
    const std::vector<Transform*> none;
    const auto& members = formation ? formation->transform()->children() : none;
    const bool hasMembers = std::any_of(members.begin(), members.end(),
                                        [](const Transform* m) { return m->gameObject()->GetComponent<Follower>() != nullptr; });
    if (!hasMembers)
        check.Fail("m_followerBaseForWin",
                   "a continued final fight spawns the crowd from this formation; it needs crowd members (Follower) as its children");
}

void FollowerSaver::SaveFollowersData(GameObject* FollowerData) {
    // Cleared before the null check, so a null parent leaves an empty snapshot instead of the
    // previous one.
    m_followersData.pos.clear();
    if (!FollowerData) return;
    for (Transform* child : FollowerData->transform()->children()) m_followersData.pos.push_back(child->position());
}

Vector3 FollowerSaver::GetFollowerPos(int i) const {
    const std::vector<Vector3>& pos = m_followersData.pos;
    if (i < 0 || i >= static_cast<int>(pos.size())) {
        // A spawn asking past the snapshot would read out of bounds; it gets the origin.
        Debug::LogError("No saved crowd position " + std::to_string(i) + " of " + std::to_string(pos.size()));
        return Vector3::zero;
    }
    return pos[static_cast<size_t>(i)];
}
