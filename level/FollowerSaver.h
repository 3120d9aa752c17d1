#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

class ContentCheck;

// Crowd positions saved when a stage is passed, so that a continued stage re-spawns the
// crowd where it stood. It sits in the persistent scene: the continue destroys the level
// clone that wrote the snapshot before the new clone reads it.
struct FollowersData {
    std::vector<Vector3> pos;
    static void Reflect(ClassBuilder& r);
};

class FollowerSaver : public Behaviour {
public:
    FollowerSaver();
    ~FollowerSaver() override;
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const FollowerSaver& saver, ContentCheck& check);
    static FollowerSaver* Instance() { return instance.get(); }

    // Replaces the snapshot with the world positions of FollowerData's direct children.
    void SaveFollowersData(GameObject* FollowerData);
    // The i-th saved position; zero (and an error) when nothing was saved there.
    Vector3 GetFollowerPos(int i) const;

    FollowersData m_followersData;
    Ref<GameObject> m_followerBaseForWin;  // editor: a prepared formation of crowd members

private:
    static inline Ref<FollowerSaver> instance;
};
