#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

class Camera;
class ContentCheck;
class MoveBetweenPoints;
class Target;

// One stage of a level: where the crowd starts, where the camera starts, the finish
// target, a border that exists only while the stage is played, and the movers it starts.
class LevelPart : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const LevelPart& part, ContentCheck& check);

    void Awake() override;
    void LateUpdate() override;

    void SetPartActive(bool isFirstStart);  // a first start spawns the crowd
    void SetPartNotActive();
    void ShowPart(bool isShow, bool isTargetrShow);
    void SetIsLastPart(bool isLast);
    Vector3 GetCamPosition() const;
    Quaternion GetCamRotation() const;
    void SetSkin(int skinNum);  // vehicles had skins once; nothing to change now

    void EnableTrajectory();   // delayed from a first start
    void StartMovedObjects();  // delayed from ShowPart

    int m_alliesAmount = 2;  // people waiting at the target
    Ref<Target> m_target;
    Ref<Transform> m_ballPoint;  // the crowd spawns here
    Ref<Camera> m_camera;        // camera marker; its height is the camera height on this stage
    Ref<GameObject> m_partBorder;
    std::vector<Ref<MoveBetweenPoints>> m_movedObjectStart;
    float m_movedObjectStartDelay = 0.0f;
    int m_followersAmount = 1;  // crowd spawned on a first start
    bool m_isReady = false;     // a press may finish the stage
    bool m_isPartActive = false;

private:
    void SpawnFollowers();
};
