#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/tween/Tween.h"

class Collider;
class ContentCheck;
class HealthBarImg;
class Puncher;
class Renderer;

// A breakable prop (a parked car when m_itsAuto). While it is the level's nearest one and
// the crowd stands still near it, crowd members in reach become vandals that walk up and
// strike it; it shakes, chips fly, its bar drops, and once its health is below zero (and
// the minimum fight time has passed) it bursts and releases coins or new crowd members.
class DestructibleObject : public Behaviour {
public:
    enum class m_spawnType { Coin = 0, Follower = 1 };

    static void Reflect(ClassBuilder& r);
    static void CheckContent(const DestructibleObject& object, ContentCheck& check);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

    bool Alive() const { return m_alive; }
    // A vandal's blow; ignored once broken.
    void SetDamage(GameObject* sender);
    void CheckDistanceToFight();
    void AddPucher(GameObject* follower);
    void InitMethod();
    void Action();
    void Reset();
    bool IsVisible() const;
    // Released people get extra gravity until they land on "NoCollide" ground.
    static void AddGravity();
    void ActivateCoin();

    // Editor values.
    bool m_itsAuto = false;
    float m_coinChance = 0.5f;
    m_spawnType m_objectToSpawn = m_spawnType::Coin;
    std::vector<Color> m_Colors;  // chips and pieces take one each
    Ref<GameObject> m_cube;       // the piece template, from the registry
    Ref<GameObject> m_damagedFX;
    int m_coinAmount = 0;
    float m_helth = 0.0f;
    float m_healthBarYOffset = 0.0f;
    float m_minFightTime = 0.0f;
    Ref<Renderer> m_renderer;

    // Run-time state.
    float m_curHealth = 0.0f;
    float m_distanceToFight = 3.5f;
    bool m_alive = true;
    bool m_reset = false;
    bool m_init = false;
    std::vector<Ref<Puncher>> m_fighters;
    std::vector<Ref<GameObject>> m_coins;
    Ref<HealthBarImg> m_curHealthBar;
    float m_curTime = 0.0f;
    Vector3 m_startPos;
    SequencePtr m_sequence;

    // Every person released by any destructible object, for the landing gravity.
    static inline std::vector<Ref<GameObject>> m_spawned;

private:
    void HitTween(const Vector3& push);
    void Chips(GameObject* sender);
    void DestroyFx();
    void ObjSpawn();
    void SpawnCoin();
    void SpawnFollower();
    void RemoveHealthBar();
    // A piece of the object: coloured, flying with `velocity`, shrinking away after `holdSeconds`.
    void Piece(const Vector3& at, float scale, const Vector3& velocity, float holdSeconds);
    Color PieceColor() const;
    Transform* LevelTransform() const;
};

const EnumNameTable& ReflectEnum(DestructibleObject::m_spawnType);
