/*
 * Drives one crowd member from joining, through walking with the crowd, to fighting and dying.
 * Walking is pushed in from outside through the direction-taking Move and IdleMove, which steer by
 * the leader and kill a member left too far behind. The gang fight is a small state machine
 * instead: Action calls the method held in m_actionState, which goes from Move to Shoot or
 * StartFighting and ends in Win when no opponent is left. Blows come from the Unit added in Awake,
 * whose death callback leads back to Die. Contacts feed both parts, by killing the member or by
 * marking it as close enough for melee.
 */
#include "crowd/Follower.h"

#include <vector>

#include "combat/DropKick.h"
#include "combat/FlatMath.h"
#include "combat/GangBase.h"
#include "combat/Gunman.h"
#include "combat/HealthBarImg.h"
#include "combat/SkinChange.h"
#include "combat/Unit.h"
#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "level/DayNightMatSwitch.h"
#include "level/LevelController.h"
#include "objects/MoveBetweenPoints.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "services/SoundsMan.h"
#include "services/VibroProc.h"

namespace {

// Larger than the fight distances tested below, so a member without an opponent neither strikes
// nor shoots, and StartFighting falls back to Move.
constexpr float kNoContenderDistance = 99.0f;

}  // namespace

void Follower::Reflect(ClassBuilder& r) {
    r.Field("m_skinnedMeshRenderer", &Follower::m_skinnedMeshRenderer);
    r.Field("m_StartMateril", &Follower::m_StartMateril);
    r.Field("m_JoinedMaterial", &Follower::m_JoinedMaterial);
    r.Field("m_healthBarYOffset", &Follower::m_healthBarYOffset);
    // The delayed calls below name InitHB, JoinCrowd and DieFx by these strings, so the spellings
    // have to match.
    r.Method("InitHB", &Follower::InitHB);
    r.Method("JoinCrowd", &Follower::JoinCrowd);
    r.Method("DieFx", &Follower::DieFx);
    r.Method("ResetAnim", &Follower::ResetAnim);
}

void Follower::Awake() {
    layerMask.value = LayerMask::GetMask({"Raycast"});
    m_unit = Ref<Unit>(gameObject()->AddComponent<Unit>());
    // The callback holds a Ref and tests it, so a death reported after this component is gone does
    // nothing.
    m_unit->Init(
        [self = Ref<Follower>(this)] {
            if (self) self->Die();
        },
        Unit::Type::follower);
    m_skin = Ref<SkinChange>(GetComponent<SkinChange>());
    SetWeapon();
    // The animator is looked up in OnEnable, which comes after Awake, so this takes effect only if
    // m_animator is already set; OnEnable applies the override again.
    if (m_animator && m_skin) SetAnimatorOverride(m_skin->GetWeaponType());
}

void Follower::OnEnable() {
    if (m_skinnedMeshRenderer) m_skinnedMeshRenderer->SetSharedMaterial(m_StartMateril.get());
    m_rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
    m_collider = Ref<CapsuleCollider>(GetComponent<CapsuleCollider>());
    if (transform()->childCount() > 0) m_animator = Ref<Animator>(transform()->GetChild(0)->gameObject()->GetComponent<Animator>());
    // A little spread in playback speed keeps a crowd from running in lockstep.
    if (m_animator) m_animator->SetSpeed(Random::Range(0.95f, 1.05f));
    m_skin = Ref<SkinChange>(GetComponent<SkinChange>());
    if (m_skin) SetAnimatorOverride(m_skin->GetWeaponType());
}

// ---- Joining ----

void Follower::InvokeJoinCrowd(float delay) {
    // The member looks joined at once, but enters the crowd only when the delayed JoinCrowd runs.
    if (m_collider) m_collider->SetEnabled(true);
    SetJoinedMaterial();
    Invoke("JoinCrowd", delay);
}

// Init comes first, so the gun is copied from whoever leads before this member is added.
void Follower::JoinCrowd() {
    Init();
    LevelController::AddingHumanInCrowd(this);
}

// The copied gun is passed with saveWeapon false, so it does not replace the weapon remembered for
// the next level. From m_startMove on, touching a "Kill" object is deadly.
void Follower::Init() {
    // A newcomer takes the leader's gun; melee and bare hands change nothing.
    if (GameObject* leader = LevelController::GetFirstFollower())
        if (Follower* first = leader->GetComponent<Follower>(); first && first->m_skin)
            SetWeapon(first->m_skin->GetWeaponType(), false);
    m_startMove = true;
    SetJoinedMaterial();
    if (m_animator) m_animator->Rebind();
    Invoke("InitHB", 1.0f);
}

// An offset of 0 counts as unset and becomes 2.5. A bar already made by the gang fight's walk is
// kept.
void Follower::InitHB() {
    if (m_healthBarYOffset == 0.0f) m_healthBarYOffset = 2.5f;
    if (!m_healthBar) CreateHealthBar(transform());
}

void Follower::CreateHealthBar(Transform* parent) {
    if (m_healthBarYOffset == 0.0f) m_healthBarYOffset = 2.5f;
    m_healthBar = Ref<HealthBarImg>(HealthBarImg::Create(gameObject(), m_healthBarYOffset, false, false, parent));
}

// Called by Unit when points are lost. Before the bar exists the call is dropped, so an early
// wound shows up with the next blow.
void Follower::UpdateHealthBar(float hpFactor) {
    if (m_healthBar) m_healthBar->UpdateSlider(hpFactor);
}

// ---- Weapons and looks ----

void Follower::SetWeapon(Skin::WeaponType weaponType, bool saveWeapon) {
    if (m_skin) m_skin->SetWeapon(weaponType);
    // Remembered for the next level start that asks for the last weapon.
    if (saveWeapon) LevelController::m_weaponType = weaponType;
}

void Follower::SetWeapon() {
    if (m_skin) m_skin->SetWeapon();
}

bool Follower::IsHaveGun() const { return m_skin && Skin::IsHaveGun(m_skin->GetWeaponType()); }

void Follower::SetAnimatorOverride(Skin::WeaponType weaponType) {
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!m_animator || !assets) return;
    m_animator->SetOverride(Ref<AnimatorOverrideController>(assets->GetCurentAC(weaponType)));
}

void Follower::SetJoinedMaterial() {
    if (m_skinnedMeshRenderer) m_skinnedMeshRenderer->SetSharedMaterial(m_JoinedMaterial.get());
    if (DayNightMatSwitch* look = GetComponent<DayNightMatSwitch>()) look->ChangeShader();
}

// ---- Crowd movement ----

Vector3 Follower::LeaderPosition() const {
    GameObject* leader = LevelController::GetFirstFollower();
    // Without a leader the member's own position is used, which makes the distance 0: no pull
    // towards the leader and no death for straying from it.
    return leader ? leader->transform()->position() : transform()->position();
}

bool Follower::CanLookAtTarget() const { return m_unit && m_unit->IsHaveContender(); }

void Follower::SetAnimBool(const char* name, bool value) {
    if (m_animator) m_animator->SetBool(name, value);
}

void Follower::Move(const Vector3& moveTo, bool lookAtTarget) { Move(moveTo, lookAtTarget, LevelController::FrontFollower()); }

// Here moveTo is a direction, not a point. The step turns the member, checks the ground, and sets
// the walking velocity only if neither ground check returned early.
void Follower::Move(const Vector3& moveTo, bool lookAtTarget, const Follower* front) {
    if (m_cantMove || m_startFight) return;
    // IdleMove sets this flag, so the animator is rebound once on the first step after standing.
    if (m_resetAnim) {
        ResetAnim();
        m_resetAnim = false;
    }
    if (!m_rb) return;
    // Forces and velocity do not move a kinematic body, so this has to come before them.
    m_rb->SetIsKinematic(false);
    m_rb->SetDrag(10.0f);
    const Vector3 d(moveTo.x, 0.0f, moveTo.z);

    // The leader faces where it goes (or its opponent); everyone else copies the leader.
    GameObject* leader = LevelController::GetFirstFollower();
    if (leader && leader != gameObject()) {
        transform()->SetRotation(leader->transform()->rotation());
    } else if (lookAtTarget) {
        if (Transform* target = m_unit ? m_unit->GetContenterTransform() : nullptr) {
            const Vector3 face = FlatMath::Direction(transform()->position(), target->position());
            // Standing exactly on the opponent gives no direction to look in, so the old rotation
            // stays.
            if (face != Vector3::zero) transform()->SetRotation(Quaternion::LookRotation(face));
        }
    } else {
        transform()->SetRotation(Quaternion::LookRotation(d));
    }
    SetAnimBool("Move", true);
    SetAnimBool("Fight", false);

    const Vector3 pos = transform()->position();
    RaycastHit hit;
    const bool overWalkable = Physics::Raycast(pos, Vector3::down, hit, Mathf::Infinity, static_cast<int>(layerMask.value));
    if (overWalkable) {
        if (hit.distance > 0.15f) {
            // Off the walkable ground: fall back onto it before walking on.
            m_rb->AddForce(Physics::gravity() * 250.0f, ForceMode::Force);
            // The lower drag lets the fall build up speed; with the walking value of 10 it would
            // be braked hard.
            m_rb->SetDrag(2.0f);
            SetAnimBool("Move", true);
            return;
        }
        m_rb->AddForce(Vector3::up * 150.0f, ForceMode::Force);
    }
    // Over walkable ground at most 0.15 below, whatever lies under the member is nearer still,
    // so it can be more than 0.4 below only where the first ray found no walkable ground.
    if (!overWalkable && Physics::Raycast(pos, Vector3::down, hit, Mathf::Infinity, Physics::AllLayers) &&
        hit.distance > 0.4f) {
        // An impulse is not scaled by the time step: at a 0.02 s step it is fifty times as strong
        // as the same number applied as a force above. If neither ray hits anything, the member
        // walks on.
        m_rb->AddForce(Physics::gravity() * 250.0f, ForceMode::Impulse);
        m_rb->SetDrag(2.0f);
        return;
    }

    // The pull adds 2 to the walking speed of 7, so a member straight behind the leader moves at 9
    // and closes the gap at 2 units per second. Within 1.5 units there is no pull.
    Vector3 pull = Vector3::zero;
    const Vector3 leaderPos = LeaderPosition();
    if (Vector3::Distance(pos, leaderPos) > 1.5f) {
        m_rb->SetDrag(10.0f);
        pull = (leaderPos - pos).normalized();
        SetAnimBool("Move", true);
        m_idleMove = true;
    }
    // The front member handed in may have left the crowd since the caller looked it up, so a fresh
    // one is fetched before the distance decides over life and death.
    if (!front || !front->m_isInCrowd) front = LevelController::FrontFollower();
    if (front && Vector3::Distance(pos, front->transform()->position()) > 10.0f) Die();
    // With lookAtTarget the body faces its opponent, so it has to move along the given direction,
    // whose length scales the speed; otherwise it moves along its own facing at full speed.
    m_rb->SetVelocity((lookAtTarget ? d : transform()->forward()) * 7.0f + pull * 2.0f);
}

void Follower::IdleMove() {
    m_resetAnim = true;
    if (m_cantMove || m_startFight) return;
    // Cleared by OnCollisionStay when the member is packed against a mate near the leader; it then
    // stands instead of pushing on.
    if (!m_idleMove) {
        SetAnimBool("Move", false);
        return;
    }
    if (m_rb) m_rb->SetIsKinematic(false);
    const Vector3 pos = transform()->position();
    const Vector3 leaderPos = LeaderPosition();
    const float d = Vector3::Distance(pos, leaderPos);
    if (d > 10.0f) {
        Die();
        return;
    }
    // At distance 5 the member is drawn in, at 2 it brakes. Acceleration mode ignores mass, so
    // light and heavy members gather alike.
    if (d > 3.0f && d < 10.0f) {
        if (m_rb) {
            m_rb->SetDrag(10.0f);
            m_rb->AddForce((leaderPos - pos).normalized() * 200.0f, ForceMode::Acceleration);
        }
        SetAnimBool("Move", true);
    } else {
        if (m_rb) m_rb->SetDrag(150.0f);  // near the leader: brake hard and stand
        SetAnimBool("Move", false);
    }
}

// ---- The gang fight ----

void Follower::Init(GameObject* contender) {
    if (m_collider) {
        m_collider->SetRadius(0.22f);
        m_collider->SetSharedMaterial(nullptr);
    }
    // A contender without a Unit leaves m_contender empty, and the next Action() then looks for a
    // gunman itself. Stopping the unit clears m_isFighting, without which StartFighting and Shoot
    // would start no new routine.
    m_alive = true;
    m_contender = Ref<Unit>(contender ? contender->GetComponent<Unit>() : nullptr);
    if (m_unit) m_unit->StopFight();
    // The cast picks the Move overload without arguments; the bare name would be ambiguous.
    m_actionState = static_cast<void (Follower::*)()>(&Follower::Move);
    if (m_rb) m_rb->SetMass(Random::Range(35.0f, 50.0f));
    // Roughly two members in three get to do a drop kick.
    m_dropKickRandom = Random::Range(0, 100) > 35;
    if (m_animator) m_animator->Rebind();
}

// Runs one step of the fight. A lost opponent is replaced by the nearest gunman before the step,
// and with none left the state becomes Win. A null state makes the step do nothing.
void Follower::Action() {
    if (!m_alive || m_winAnim) return;
    if (!m_contender) {
        LevelController* level = LevelController::Current();
        GangBase* gang = level ? level->m_GangBase.get() : nullptr;
        if (Gunman* gunman = gang ? gang->GetNearestGunman(gameObject()) : nullptr)
            m_contender = Ref<Unit>(gunman->GetComponent<Unit>());
        m_actionState = m_contender ? static_cast<void (Follower::*)()>(&Follower::Move) : &Follower::Win;
    }
    if (m_actionState) (this->*m_actionState)();
}

void Follower::Move() {
    if (!m_contender) return;
    if (const Gunman* gunman = m_contender->GetComponent<Gunman>(); gunman && !gunman->Alive()) {
        m_contender = nullptr;  // the next Action() picks another
        return;
    }
    if (!m_rb) return;
    m_rb->SetIsKinematic(false);
    SetAnimBool("Move", true);
    SetAnimBool("Fight", false);
    const Vector3 target = m_contender->transform()->position();
    // This adds speed on each step regardless of mass; the drag of 10 set below keeps it from
    // building up without limit.
    m_rb->AddForce(FlatMath::Direction(transform()->position(), target) * 1.5f, ForceMode::VelocityChange);
    m_rb->AddForce(Physics::gravity() * 25.0f, ForceMode::Force);
    m_rb->SetDrag(10.0f);
    Rotation(target);
    if (DistToContenter() < 3.0f || m_collisionSender) m_actionState = &Follower::StartFighting;
    // A gun shoots from mid range, which overrides melee between 2.2 and 3.
    const float dist = DistToContenter();
    // With a gun at distance 2.8 the line above picks StartFighting and this one replaces it with
    // Shoot; at 2.0 melee stays.
    if (dist > 2.2f && dist < 7.0f && IsHaveGun()) m_actionState = &Follower::Shoot;
}

// Callers make sure m_unit exists. The flag is set before the routine is created because
// Unit::Fight tests it before its first step. The handle is kept so that StopFight and Die can cut
// the routine short.
void Follower::StartFightRoutine(bool isShooting) {
    m_unit->m_isFighting = true;
    std::function<void()> stop = [self = Ref<Follower>(this)] {
        if (self) self->StopFight();
    };
    Fight = StartCoroutine(
        Unit::Fight(m_contender, m_unit, std::move(stop), isShooting, m_skin ? m_skin->GetWeaponShotPoint() : nullptr));
}

void Follower::StartFighting() {
    // A routine already running is not replaced, so a member that came here from Shoot keeps its
    // shooting routine.
    if (m_contender && m_unit && !m_unit->m_isFighting && gameObject()->activeInHierarchy()) StartFightRoutine(false);
    SetAnimBool("Fight", true);
    if (m_rb) m_rb->SetDrag(0.0f);
    if (m_contender) {
        const Vector3 target = m_contender->transform()->position();
        if (m_rb) {
            // The velocity is overwritten on each step, so the member keeps pressing against its
            // opponent at 4 units per second.
            m_rb->SetVelocity(FlatMath::Direction(transform()->position(), target) * 4.0f);
            m_rb->AddForce(Physics::gravity() * 25.0f, ForceMode::Acceleration);
        }
        Rotation(target);
    }
    // Melee starts below 3 but is left only above 4, so a member near the limit does not flicker
    // between states. Contact has to be made anew after that.
    if (DistToContenter() > 4.0f) {
        m_actionState = static_cast<void (Follower::*)()>(&Follower::Move);
        m_collisionSender = false;
    }
    if (!m_wasDropKick && m_dropKickRandom) {
        const float delayApply = Random::Range(0.0f, 0.3f);
        const float canRepeate = Random::Range(1.0f, 2.0f);
        StartCoroutine(TriggerAnim(delayApply, "DropKick", canRepeate));
        // Blocks a second kick while set; the kick routine receives this flag's address through
        // TriggerAnim.
        m_wasDropKick = true;
    }
}

// The member turns but does not walk. The change to StartFighting takes effect on the next
// Action(), so the rest of this step still runs, and a target moving beyond 7 does not end the
// state.
void Follower::Shoot() {
    if (m_contender) {
        if (DistToContenter() < 3.0f || m_collisionSender) m_actionState = &Follower::StartFighting;
        Rotation(m_contender->transform()->position());
        if (m_unit && !m_unit->m_isFighting && m_alive) {
            const Skin::WeaponType weapon = m_skin ? m_skin->GetWeaponType() : Skin::WeaponType::hand;
            SetAnimatorOverride(weapon);
            // Has to precede the routine, because Unit::Damage() goes by the weapon stored in the
            // unit.
            m_unit->SetWeapon(weapon);
            StartFightRoutine(true);
        }
    }
    SetAnimBool("Fight", true);
}

// Going kinematic holds the member in place, and m_winAnim makes later Action() calls return at
// once.
void Follower::Win() {
    if (m_winAnim) return;
    SetAnimBool("Move", false);
    SetAnimBool("Fight", false);
    if (m_animator) m_animator->SetTrigger("Win");
    SetKinematicObj();
    m_winAnim = true;
    m_actionState = nullptr;
}

// Walks towards a point without touching m_actionState. A bar made here hangs on the level object,
// not on the member as in InitHB.
void Follower::Move(const Vector3& target) {
    if (!m_healthBar) {
        LevelController* level = LevelController::Current();
        CreateHealthBar(level ? level->transform() : nullptr);
    }
    SetAnimBool("Move", true);
    SetAnimBool("Fight", false);
    if (!m_rb) return;
    m_rb->SetIsKinematic(false);
    m_rb->AddForce(FlatMath::Direction(transform()->position(), target) * 1.5f, ForceMode::VelocityChange);
    m_rb->AddForce(Physics::gravity() * 25.0f, ForceMode::Force);
    m_rb->SetDrag(10.0f);
    Rotation(target);
}

// Also serves as the stop callback, so it can run from inside the very routine it stops; the
// cleared flag makes that routine's own checks fail as well.
void Follower::StopFight() {
    if (Fight) StopCoroutine(Fight);
    Fight = {};
    if (m_unit) {
        m_unit->m_isFighting = false;
        m_unit->m_contender = nullptr;
    }
    // Dropped here too, so that the next Action() looks for another gunman.
    m_contender = nullptr;
}

// Ends the state steps but leaves a running fight routine alone.
void Follower::Stop() {
    m_actionState = nullptr;
    SetAnimBool("Move", false);
    SetAnimBool("Fight", false);
}

// The routine gets a pointer into this component, so it should be started on this component, as
// StartFighting does, and not outlive it.
Coroutine Follower::TriggerAnim(float delayApply, std::string trigger, float canRepeate) {
    return DropKick(m_animator, delayApply, std::move(trigger), 1.0f, canRepeate, &m_wasDropKick);
}

void Follower::Rotation(const Vector3& target) {
    const Quaternion look = Quaternion::LookRotation(FlatMath::Direction(transform()->position(), target));
    // Covers a share of the remaining angle: at 0.02 s that is 6 percent, so 90 degrees off
    // becomes 84.6.
    transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), look, Time::deltaTime() * 3.0f));
}

float Follower::DistToContenter() const {
    return m_contender ? Vector3::Distance(transform()->position(), m_contender->transform()->position()) : kNoContenderDistance;
}

// ---- Life and death ----

void Follower::Die() {
    // m_cantMove doubles as the mark of a member already dead, so repeated deadly blows or
    // contacts count once.
    if (m_cantMove) return;
    m_contender = nullptr;
    // A dead member deals no more blows while it falls.
    if (Fight) StopCoroutine(Fight);
    Fight = {};
    if (m_unit) m_unit->m_isFighting = false;
    // The body goes kinematic before its collider is switched off; otherwise it would drop through
    // the ground while the death animation plays.
    SetKinematicObj();
    if (m_collider) m_collider->SetEnabled(false);
    LevelController::RemoveFollower(this);
    if (m_animator) m_animator->SetTrigger("Die");
    SoundsMan::Play("car_crash", 0.0f);
    // This stops Move and IdleMove, while m_alive stops Action().
    m_cantMove = true;
    m_alive = false;
    if (VibroProc* vibro = VibroProc::Instance()) vibro->StartVibro({100, 1, 1, 0, 0, 1}, 1, true);
    // The object stays active for this second, so an opponent's GetDamage(0) probe does not yet
    // report it as finished.
    Invoke("DieFx", 1.0f);
}

void Follower::DieFx() {
    // The effect is created without a parent, so switching this object off does not hide it.
    gameObject()->SetActive(false);
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (GameObject* fx = assets ? assets->KillFxYellow() : nullptr)
        Object::Instantiate(fx, transform()->position() + Vector3::up * 0.5f, Quaternion::identity, nullptr);
}

void Follower::ResetAnim() {
    if (m_animator) m_animator->Rebind();
}

// Rebinding returns the animator's parameters to their defaults, so "Move" has to be set
// afterwards.
void Follower::PlayMoveAnim() {
    ResetAnim();
    SetAnimBool("Move", true);
}

void Follower::PlayRopeAnim() {
    ResetAnim();
    if (m_animator) m_animator->SetTrigger("Rope");
}

Unit* Follower::GetUnit() const { return m_unit.get(); }

void Follower::SetKinematicObj() {
    if (m_rb) m_rb->SetIsKinematic(true);
}

// ---- Contacts ----

void Follower::CheckCollisionSender(GameObject* other) {
    // Touching a crowd mate counts too while the opponent is within 4, so members stuck behind
    // others start fighting although they cannot get below 3.
    if (!m_contender || !other) return;
    if (other == m_contender->gameObject() || (other->GetComponent<Follower>() && DistToContenter() < 4.0f))
        m_collisionSender = true;
}

// The mover is sought on the killer's parent; without a parent or a mover, just this member dies.
void Follower::KilledBy(GameObject* killer) {
    // A car that killed stops killing (and driving) unless it is meant to go on.
    if (Transform* parent = killer->transform()->parent())
        if (MoveBetweenPoints* mover = parent->gameObject()->GetComponent<MoveBetweenPoints>()) mover->Stop();
    Die();
}

void Follower::OnCollisionEnter(const Collision& collision) {
    if (m_startFight) return;
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (!m_collisionSender) CheckCollisionSender(other);
    // Before joining, when m_startMove is still false, the contact is harmless.
    if (other->CompareTag("Kill") && m_startMove) KilledBy(other);
}

void Follower::OnTriggerEnter(Collider* other) {
    if (m_startFight || !other || !m_startMove) return;
    if (other->gameObject()->CompareTag("Kill")) KilledBy(other->gameObject());
}

void Follower::OnCollisionStay(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    // Repeated while the contact lasts, because the opponent may come within 4 only after the
    // first touch, and StartFighting may have cleared the mark meanwhile.
    CheckCollisionSender(other);
    // Packed against a crowd mate near the leader: stop pushing towards the leader.
    if (other->CompareTag("Follower") && m_idleMove && Vector3::Distance(transform()->position(), LeaderPosition()) < 2.3f)
        m_idleMove = false;
}

// Losing touch with a mate lets IdleMove draw the member towards the leader again.
void Follower::OnCollisionExit(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Follower")) m_idleMove = true;
}
