#pragma once
#include <memory>
#include <vector>

#include "combat/Skin.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

class Camera;
class CatmullRomGenPoints;
class ContentCheck;
class DestructibleObject;
class Follower;
class GangBase;
class LevelPart;
class Material;

// Fired once when the final fight starts; squads subscribe to it.
using StartFightEvent = Event<>;

// On the root of every level template: runs the stages in order, slides the camera along
// the level's way to keep up with the crowd, counts coins, hands over from stage to stage,
// starts the final fight and reports stage, win and loss to Game.
//
// The crowd (m_followers and the operations on it) is class-level: it and the other
// class-level values outlive a level clone, which is how a continue resumes a lost stage.
class LevelController : public Behaviour {
public:
    LevelController();
    ~LevelController() override;
    static void Reflect(ClassBuilder& r);
    // A level plays only with its stages, way, gang and crowd parent.
    static void CheckContent(const LevelController& level, ContentCheck& check);

    void Start() override;
    void Update() override;

    bool m_StartFight() const { return m_startFight; }

    void Continue(int index);  // before the first frame: resume stage `index`
    void Shot();               // an accepted press
    void SetShotIsReady();
    void CheckFinish();        // the crowd reached the current stage's target
    void CheckTarget();
    void NextPart();
    void InitFight();
    void WinFight();           // the last gunman or the boss died
    void WinFightFollowers();
    void GameWin();            // the helicopter is done
    void HelicopterCall();
    void DisableHB();
    void EnableLight(bool isEnable);
    void SetColors();
    void ResetLevelData();
    void AddCoin();
    void LateStart();

    int GetTotalCoins() const;  // passed stages' coins plus the level bonus
    int GetLevelIndex() const { return m_index; }
    int GetLevelParts() const { return static_cast<int>(m_levelParts.size()); }
    bool GetIsNight() const { return m_isNight; }
    static bool CurrentIsNight();  // the level being played is a night level (false without one)
    bool GetIsBossLevel() const { return m_isBossLevel; }
    Vector3 GetTargetPos() const;                   // zero when the stage has no target
    DestructibleObject* GetNearestDestructable() const;  // null with fewer than two left
    Transform* GetTransform() const { return transform(); }

    static LevelController* Current();  // Game's current controller, or null

    // Crowd registry. Order is joining order; index 0 is the leader.
    static void AddingHumanInCrowd(Follower* follower);
    static void AddingHumanInCrowd(const std::vector<Follower*>& followers);
    static void RemoveFollower(Follower* follower);
    static void ClearFollowers();
    static GameObject* GetFirstFollower();                // null when the crowd is empty
    static std::vector<Ref<Follower>>& GetFolowers();     // the list itself
    static int GetFollowersAmount();                      // without the people who just joined
    static float DistanceToNearestFollower(const GameObject* sender);  // 0 when empty
    static float DistanceToFirstFollower(const GameObject* sender);    // to the front member
    static Follower* FrontFollower();  // the member nearest the stage's target (the earlier on ties); null when empty
    static Vector3 CenterFollowersPos();
    static void CrowdMove(Vector2 JoysctikInput);  // stick held: x right, y forward on screen
    static void CrowdIdle();                       // stick released

    // Editor values.
    int m_AmountFollowers = 1;
    bool m_isNight = false;
    bool m_isBossLevel = false;
    Ref<GameObject> m_levelLight;
    std::vector<Ref<LevelPart>> m_levelParts;
    Ref<Transform> m_buildingsRoot;
    Ref<CatmullRomGenPoints> m_way;
    float m_wayLength = 0.0f;
    float m_lerpTime = 0.0f;  // the camera's distance along the way
    Ref<GangBase> m_GangBase;
    Ref<GameObject> m_FollowerBase;  // parent of the crowd
    Ref<Camera> m_gangCamera;
    // Run-time state.
    int m_index = 0;
    int m_collectedCoins = 0;
    bool isReady = false;
    bool m_startFight = false;
    bool m_levelFinished = false;  // win or loss decided
    bool m_isLateStart = false;
    bool m_useLastWeapon = false;
    std::vector<Ref<DestructibleObject>> m_dObj;  // nearest to the leader first
    StartFightEvent m_StartFightEvent;

    // Class-level values, kept across level clones.
    static inline float m_lerpTimeSaved = 0.0f;
    static inline int m_collectedCoinsTotal = 0;
    static inline float m_levelTimer = 0.0f;
    static inline int m_lastFollowersAmount = 1;
    static inline Skin::WeaponType m_weaponType = Skin::WeaponType::hand;
    static inline bool SInitFight = false;
    static inline std::vector<Ref<Follower>> m_followers;

private:
    void SetCamPos();  // camera following
    void ShowNextLevelPart(int levelIndex);
    Coroutine NextLevelPart(int index, int followerAmount);
    LevelPart* CurrentPart() const;

    std::vector<std::unique_ptr<Material>> m_buildingMaterials;  // the buildings of this clone use them
};
