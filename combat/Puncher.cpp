/*
 * Drives one fighter step by step: Action() calls the method held in m_actionState, which an Init
 * variant picks first and the steps may then change. Move() chases and StartFight() brawls,
 * handing over to each other by distance and contact, while Shoot() and Vandal() keep themselves
 * as the current step. A fight's blows run in a coroutine whose stop callback, StopFight(), clears
 * m_contender; the next Action() then looks for the boss or, without one, goes to Win(). The flag
 * m_isFighting lives on the Unit, which outlasts this role, so ending a routine has to clear it
 * too.
 */
#include "combat/Puncher.h"

#include "combat/Bullet.h"
#include "combat/DropKick.h"
#include "combat/FlatMath.h"
#include "combat/GangBase.h"
#include "combat/Gunman.h"
#include "combat/SkinChange.h"
#include "combat/SquadBase.h"
#include "combat/Unit.h"
#include "crowd/Follower.h"
#include "crowd/JoysctikHandler.h"
#include "game/AssetCointainer.h"
#include "level/LevelController.h"
#include "objects/DestructibleObject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "services/SoundsMan.h"

namespace {
constexpr float kChaseSpeed = 6.0f;
constexpr float kFinalFightReach = 16.0f;  // the whole arena: everyone runs at the boss
constexpr float kSquadReach = 7.0f;
constexpr float kSquadMemberReach = 7.3f;
constexpr float kMeleeEnter = 2.5f;
// Larger than kMeleeEnter on purpose of stability: between 2.5 and 3.0 the contact flag keeps its
// value, so a touching pair jostled to 2.8 goes on brawling.
constexpr float kMeleeLeave = 3.0f;
// Multiplied by the step time to give the Slerp fraction: a 0.02 s step makes 0.5, half of the
// turn still left.
constexpr float kTurnRate = 25.0f;
constexpr float kVandalRun = 7.0f;
constexpr float kVandalPress = 5.0f;
constexpr float kShowBulletSpeed = 40.0f;
constexpr float kBulletLifeSeconds = 2.0f;
}  // namespace

// The string "VandalDamage" is also what Vandal() hands to Invoke, so the two spellings have to
// agree.
void Puncher::Reflect(ClassBuilder& r) {
    Fighter::Reflect(r);
    r.Method("VandalDamage", &Puncher::VandalDamage);
    r.Method("DieFx", &Puncher::DieFx);
}

// The side is settled here once: a Follower on the object makes this a crowd member, its absence a
// squad member. m_skin has to be found before a squad or object Init, which reads the gun from it.
void Puncher::Awake() {
    m_unit = Ref<Unit>(GetComponent<Unit>());
    m_isFollower = GetComponent<Follower>() != nullptr;
    m_skin = Ref<SkinChange>(GetComponent<SkinChange>());
    m_animator = Ref<Animator>(FirstChildAnimator());
    m_rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
}

bool Puncher::SkinHasGun() const { return m_skin && Skin::IsHaveGun(m_skin->GetWeaponType()); }

Skin::WeaponType Puncher::SkinWeapon() const { return m_skin ? m_skin->GetWeaponType() : Skin::WeaponType::hand; }

bool Puncher::PlayerSteers() { return JoysctikHandler::Pressed() && !LevelController::SInitFight; }

// Returns 0 without a contender, which would pass for melee range, so callers check m_contender
// first.
float Puncher::DistanceToContender() const {
    return m_contender ? Vector3::Distance(transform()->position(), m_contender->transform()->position()) : 0.0f;
}

void Puncher::ResetAnim() {
    if (m_animator) m_animator->Rebind();
}

void Puncher::SetAnimatorOverride(Skin::WeaponType weaponType) {
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!m_animator || !assets) return;
    m_animator->SetOverride(Ref<AnimatorOverrideController>(assets->GetCurentAC(weaponType)));
}

// Has to run before Init(), which reads the gun from the skin to choose the first step. The
// indices 0 and 1 are places in the registry's gun list, and the weapon type comes from the entry
// found there.
void Puncher::InitType(Skin::WeaponType weaponType) {
    if (!m_skin) return;
    switch (weaponType) {
        case Skin::WeaponType::hand: m_skin->SetNoWeapon(); break;
        case Skin::WeaponType::pistol: m_skin->SetSkin(0, false); break;
        case Skin::WeaponType::rifle: m_skin->SetSkin(1, false); break;
        case Skin::WeaponType::melle: break;
    }
}

// ---- Initialisation ----

void Puncher::InitCommon(bool setKinematic) {
    if (m_unit) m_unit->StopFight();
    if (!m_rb) m_rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
    if (m_rb) {
        m_rb->SetDrag(20.0f);
        // A kinematic body ignores velocity and forces, and Move() drives the fighter with both.
        // The boss fight leaves the setting as it finds it.
        if (setKinematic) m_rb->SetIsKinematic(false);
    }
    m_animator = Ref<Animator>(FirstChildAnimator());
    m_alive = true;
    m_chased = false;
    // The squad Init() sets m_isHaveGun before this call, while the boss Init() leaves it at false
    // on a new role. A crowd member with a pistol therefore runs at the boss with Move() and gets
    // the bare-handed animations below.
    m_actionState = m_isHaveGun ? &Puncher::Shoot : static_cast<void (Puncher::*)()>(&Puncher::Move);
    // A crowd member fights without a gun it did not bring to this fight: bare-handed.
    if (!m_isHaveGun && m_isFollower && SkinHasGun())
        SetAnimatorOverride(Skin::WeaponType::hand);
    else
        SetAnimatorOverride(SkinWeapon());
}

// m_init is set by InitVandal() alone, so a role that smashes objects can't be turned into a
// fighter. A null fighter leaves the contender empty, and Action() then deals with it as a lost
// one.
void Puncher::Init(GameObject* fighter, bool) {
    if (m_init) return;
    m_rndSpeedCef = 1.0f;
    m_isHaveGun = SkinHasGun();
    m_contender = Ref<Unit>(fighter ? fighter->GetComponent<Unit>() : nullptr);
    m_squadFight = true;
    InitCommon(true);
}

// Sets no contender: on a new role it is empty, and the first Action() fetches the boss.
// m_squadFight stays false so that Win() leaves the component in place.
void Puncher::Init() {
    if (m_init) return;
    m_rndSpeedCef = 1.0f;
    m_squadFight = false;
    InitCommon(false);
}

void Puncher::InitVandal(GameObject* obj) {
    if (m_init || !obj) return;
    m_init = true;
    Unit* unit = obj->GetComponent<Unit>();
    // m_contender holds a Unit, so an object without one is given one to be targeted at all.
    if (!unit) unit = obj->AddComponent<Unit>();
    m_contender = Ref<Unit>(unit);
    m_setDamage = false;
    m_alive = true;
    m_collisionSender = false;
    if (!m_rb) m_rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
    if (m_rb) m_rb->SetDrag(20.0f);
    m_animator = Ref<Animator>(FirstChildAnimator());
    m_actionState = &Puncher::Vandal;
    m_isHaveGun = SkinHasGun();
    SetAnimatorOverride(SkinWeapon());
    ResetAnim();
}

// ---- Steps ----

void Puncher::Action() {
    // Set by Win() and VandalWin(); from then on the role takes no more steps.
    if (m_winAnim) return;
    if (!m_contender) {
        // After a squad fight there is no one left; in a boss fight the boss is.
        LevelController* level = LevelController::Current();
        GangBase* arena = level ? level->m_GangBase.get() : nullptr;
        if (GameObject* boss = arena ? arena->GetBoss() : nullptr) m_contender = Ref<Unit>(boss->GetComponent<Unit>());
        // Choosing the step again also restarts a fighter whose old step was StartFight() or
        // Shoot() against somebody now gone.
        m_actionState = m_contender ? static_cast<void (Puncher::*)()>(&Puncher::Move) : &Puncher::Win;
    }
    if (m_actionState) (this->*m_actionState)();
}

// The caller makes sure that m_contender is set. Setting the velocity replaces the fall speed
// gathered so far, and the strong extra gravity pulls the body back down to the ground.
void Puncher::ApproachContender(float speed) {
    if (!m_rb) return;
    m_rb->SetVelocity(FlatMath::Direction(transform()->position(), m_contender->transform()->position()) * speed);
    m_rb->AddForce(Physics::gravity() * 25.0f, ForceMode::Force);
}

void Puncher::Move() {
    if (!m_alive) return;
    // An inactive contender counts as beaten. Dropping it here ends this step, and the next
    // Action() looks for the boss or goes to Win().
    if (m_contender && !m_contender->gameObject()->activeInHierarchy()) m_contender = nullptr;
    if (!m_contender) return;
    // Drawn once per chase, not on each step, so a runner keeps his own pace: 6 times 0.8 to 1.2
    // gives 4.8 to 7.2.
    if (!m_chased) {
        m_rndSpeedCef = Random::Range(0.8f, 1.2f);
        m_chased = true;
    }
    float d = DistanceToContender();
    const bool finalFight = LevelController::SInitFight;
    // With the stick held outside the final fight neither branch moves a crowd member; he goes
    // straight to the distance check below.
    if (!JoysctikHandler::Pressed() || finalFight) {
        // At distance 10 a fighter runs in the final fight but stands still in a squad fight.
        if (d < (finalFight ? kFinalFightReach : kSquadReach)) {
            if (m_rb) m_rb->SetDrag(20.0f);
            ApproachContender(kChaseSpeed * m_rndSpeedCef);
            SetAnimBool("Fight", false);
            SetAnimBool("Move", true);
            Rotation(m_contender->transform()->position());
        } else {
            SetAnimBool("Move", false);
        }
    } else if (!m_isFollower) {
        // The player walks the crowd away: a squad member follows a little way, then gives up.
        if (m_rb) m_rb->SetDrag(20.0f);
        if (d < kSquadMemberReach) {
            ApproachContender(kChaseSpeed * m_rndSpeedCef);
            SetAnimBool("Fight", false);
            SetAnimBool("Move", true);
        } else {
            SetAnimBool("Move", false);
        }
        Rotation(m_contender->transform()->position());
        // StopFighting() clears the contender, so the check on the next line has to come before
        // the distance is measured again.
        if (!m_isHaveGun) StopFighting();
        if (!m_contender) return;
    }

    d = DistanceToContender();
    if (d > kMeleeLeave) m_collisionSender = false;
    // Contact can open the brawl from farther off than distance alone: at 2.8 a touching fighter
    // goes in and one who isn't touching keeps chasing. Above 3.0 the line before has already
    // forgotten the contact.
    if (d < kMeleeEnter || m_collisionSender) {
        if (m_isShooting && m_unit) {
            m_unit->m_isFighting = false;
            m_isShooting = false;
        }
        m_actionState = &Puncher::StartFight;
    } else if (m_unit) {
        // Out of reach the flag is cleared so that the next StartFight() can launch a routine
        // again.
        m_unit->m_isFighting = false;
    }
}

void Puncher::StartFight() {
    if (!m_contender || !m_contender->gameObject()->activeInHierarchy()) {
        // Clears the contender, which sends the next Action() to the boss or to Win().
        StopFight();
        return;
    }
    // This sets the step for next time; the rest of this one still runs. A fighter at 2.4 without
    // contact thus alternates between Move() and StartFight(), closing in as he fights, until a
    // collision sets the flag and keeps him here.
    if (DistanceToContender() > kMeleeLeave || !m_collisionSender) m_actionState = static_cast<void (Puncher::*)()>(&Puncher::Move);
    const bool steered = PlayerSteers();
    // While the player steers, a crowd member isn't turned away from his walking direction.
    if (!(m_isFollower && steered)) Rotation(m_contender->transform()->position());
    // A shooting routine has to end, and m_isFighting has to be cleared, before the check below
    // can start the bare-handed one.
    if (m_isShooting && m_unit) {
        StopRoutine();
        m_unit->m_isFighting = false;
        m_isShooting = false;
        ResetAnim();
    }
    // While the player steers, squad members may start a routine but crowd members may not;
    // otherwise the object just has to be active.
    const bool mayStart = steered ? !m_isFollower : gameObject()->activeInHierarchy();
    if (m_unit && !m_unit->m_isFighting && mayStart) {
        m_unit->SetWeapon(Skin::WeaponType::hand);
        StartFightRoutine(false);
        // Happens once per gun, because SetDropWeapon() sets the weapon type to hand and
        // SkinHasGun() is false afterwards.
        if (!m_isFollower && SkinHasGun()) {
            // A gunner caught up close throws the gun away and fights with his fists.
            m_skin->SetDropWeapon();
            SetAnimatorOverride(Skin::WeaponType::hand);
        }
    }
    SetAnimBool("Fight", true);
    StartDropKick();
}

// Fires from the spot and never changes the step itself. A squad gunner caught close up is moved
// to fists by SquadBase::MeleeMatch(), which removes this role.
void Puncher::Shoot() {
    if (m_contender && m_contender->gameObject()->activeInHierarchy()) {
        if (!(m_isFollower && PlayerSteers())) Rotation(m_contender->transform()->position());
        if (m_unit && !m_unit->m_isFighting) {
            m_unit->SetWeapon(SkinWeapon());
            StartFightRoutine(true);
        }
    }
    SetAnimBool("Fight", true);
}

// Callers check m_unit first, as it is used here unguarded, and start a routine just when
// m_isFighting is false, so that two don't run at once.
void Puncher::StartFightRoutine(bool isShooting) {
    m_unit->m_isFighting = true;
    m_isShooting = isShooting;
    // The callback holds a Ref and tests it, because the role may be gone by the time the routine
    // calls back.
    std::function<void()> stop = [self = Ref<Puncher>(this)] {
        if (self) self->StopFight();
    };
    Fight = StartCoroutine(Unit::Fight(m_contender, m_unit, std::move(stop), isShooting,
                                       m_skin ? m_skin->GetWeaponShotPoint() : Ref<GameObject>()));
}

void Puncher::StopRoutine() {
    if (Fight) StopCoroutine(Fight);
    Fight = {};
}

// m_wasDropKick lets one kick routine run at a time; TriggerAnim() passes its address on to that
// routine. The random waits, 0.5 to 2.5 s before a kick and 2.5 to 5 s for the repeat, keep
// neighbours from kicking together.
void Puncher::StartDropKick() {
    if (m_wasDropKick) return;
    const float delayApply = Random::Range(0.5f, 2.5f);
    const float canRepeate = Random::Range(2.5f, 5.0f);
    StartCoroutine(TriggerAnim(delayApply, "DropKick", canRepeate));
    m_wasDropKick = true;
}

void Puncher::StopFight() {
    // On an inactive object nothing is cleared, not even the contender.
    if (!gameObject()->activeInHierarchy()) return;
    StopRoutine();
    if (m_unit) m_unit->m_isFighting = false;
    m_contender = nullptr;
    ResetAnim();
}

void Puncher::StopFighting() {
    if (!gameObject()->activeInHierarchy()) return;
    StopRoutine();
    // Unlike StopFight(), rebinds the animator just when a fight was really on, so a member who
    // was merely running isn't snapped back to his start pose.
    if (m_unit && m_unit->m_isFighting) {
        Debug::Log("STOP");
        m_unit->m_isFighting = false;
        ResetAnim();
    }
    m_contender = nullptr;
}

void Puncher::Rotation(const Vector3& target) {
    transform()->SetRotation(
        Quaternion::Slerp(transform()->rotation(), FlatMath::Look(transform()->position(), target), Time::deltaTime() * kTurnRate));
}

// Runs once. After a boss fight, or for a dead fighter, the component stays; after a squad fight
// it removes itself, and the animator is reset first if the stick is free and no final fight is
// on.
void Puncher::Win() {
    if (m_winAnim) return;
    m_winAnim = true;
    m_actionState = nullptr;
    if (!m_squadFight || !m_alive) return;
    if (!JoysctikHandler::Pressed() && !LevelController::SInitFight) ResetAnim();
    // The crowd member goes back to the crowd; the squad member stands where he is.
    Object::Destroy(this);
}

void Puncher::Die() {
    // A second blow in the same step must not remove the follower or report the gunman twice.
    if (!m_alive) return;
    SetAnimTrigger("Die");
    SoundsMan::Play("car_crash", 0.0f);
    m_alive = false;
    m_actionState = nullptr;
    StopRoutine();
    if (m_unit) m_unit->m_isFighting = false;
    if (Follower* follower = GetComponent<Follower>()) {
        follower->m_alive = false;
        follower->m_cantMove = true;
        LevelController::RemoveFollower(follower);
    } else if (Gunman* gunman = GetComponent<Gunman>()) {
        gunman->DieAsPuncher();
        // SquadBase::Die() can Reset() this very role. Its removal waits for the end of the frame,
        // so the lines below still work on a live object.
        if (m_squadBase) m_squadBase->Die(gunman);
    }
    m_contender = nullptr;
    DieFx();
}

// The effect is created without a parent, so switching the fighter off doesn't hide it. Crowd
// members get the yellow one, others the red one.
void Puncher::DieFx() {
    gameObject()->SetActive(false);
    const AssetCointainer* assets = AssetCointainer::Instance();
    GameObject* fx = assets ? (m_isFollower ? assets->KillFxYellow() : assets->KillFxRed()) : nullptr;
    if (fx) Object::Instantiate(fx, transform()->position() + Vector3::up * 0.5f, Quaternion::identity, nullptr);
}

// StopAllCoroutines also ends the drop kick, which StopRoutine() leaves running. A fighting flag
// left set on the Unit would stop the next role from ever starting its routine.
void Puncher::Reset() {
    StopAllCoroutines();
    Fight = {};
    if (m_unit) m_unit->m_isFighting = false;
    Object::Destroy(this);
}

// ---- Smashing a destructible object ----

void Puncher::SetKinematicObj(GameObject* go) {
    if (!go) return;
    // A kinematic target isn't shoved away by the fighters who press against it.
    if (auto* body = go->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
}

void Puncher::Vandal() {
    if (!m_contender) return;
    const Vector3 target = m_contender->transform()->position();
    const Vector3 toward = FlatMath::Direction(transform()->position(), target);
    // First phase: run up until contact or a distance below 2.5. The flag isn't cleared again in
    // this step, so the fighter then stays in the hitting phase below.
    if (!m_collisionSender) {
        if (!m_isHaveGun) {
            if (m_rb) m_rb->SetVelocity(toward * kVandalRun);
        } else {
            m_collisionSender = true;  // a gunner fires from where he stands
        }
        if (m_rb) {
            m_rb->AddForce(Physics::gravity() * 25.0f, ForceMode::Force);
            m_rb->SetDrag(20.0f);
        }
        Rotation(target);
        SetAnimBool("Move", true);
        SetAnimBool("Fight", false);
        if (Vector3::Distance(transform()->position(), target) < kMeleeEnter) m_collisionSender = true;
        return;
    }
    if (m_rb) {
        // An unarmed fighter keeps pushing at the lower speed to stay against the object; a gunner
        // holds his place.
        if (!m_isHaveGun) m_rb->SetVelocity(toward * kVandalPress);
        m_rb->AddForce(Physics::gravity() * 25.0f, ForceMode::Force);
        m_rb->SetDrag(20.0f);
    }
    Rotation(target);
    SetKinematicObj(m_contender->gameObject());
    // m_setDamage allows one pending blow at a time. VandalDamage() clears it, and the next step
    // draws a new delay of 0.5 to 0.8 s.
    if (!m_setDamage) {
        Invoke("VandalDamage", Random::Range(0.5f, 0.8f));
        m_setDamage = true;
    }
    SetAnimBool("Fight", true);
    StartDropKick();
}

void Puncher::VandalDamage() {
    DestructibleObject* target = m_contender ? m_contender->GetComponent<DestructibleObject>() : nullptr;
    if (target && target->Alive()) {
        target->SetDamage(gameObject());
        const AssetCointainer* assets = AssetCointainer::Instance();
        GameObject* muzzle = m_skin ? m_skin->GetWeaponShotPoint().get() : nullptr;
        if (SkinHasGun() && muzzle && assets && assets->m_bullet) {
            // A bullet for the look of it: the blow above is what counts.
            const Vector3 from = muzzle->transform()->position();
            GameObject* shot = Object::Instantiate(assets->m_bullet.get(), from, Quaternion::identity, nullptr);
            auto* body = shot->AddComponent<Rigidbody>();
            body->SetUseGravity(false);
            body->SetVelocity((target->transform()->position() - from).normalized() * kShowBulletSpeed);
            // Damage 0 keeps the bullet from counting a second time. Without gravity, at speed 40
            // and for 2 s, it covers 80 units at most.
            if (Bullet* bullet = shot->GetComponent<Bullet>()) bullet->SetDamage(0.0f, nullptr, true, gameObject());
            Object::Destroy(shot, kBulletLifeSeconds);
        }
    }
    // Cleared on the path without a target too, since a flag left set would end the blows for
    // good.
    m_setDamage = false;
}

void Puncher::VandalWin() {
    // Without an animator m_winAnim stays false, so Action() goes on stepping.
    if (m_winAnim || !m_animator) return;
    m_animator->SetTrigger("Win");
    m_winAnim = true;
}

// ---- Contacts and the drop kick ----

void Puncher::CheckCollisionSender(GameObject* other) {
    // In a crush the front rank blocks those behind, so touching another Puncher counts while the
    // contender is closer than 4.0. At 3.5 a fighter in the second row can smash an object this
    // way; in a chase, Move() forgets the contact again above 3.0.
    if (!m_contender || !other) return;
    if (other == m_contender->gameObject() || (other->GetComponent<Puncher>() && DistanceToContender() < 4.0f))
        m_collisionSender = true;
}

void Puncher::OnCollisionEnter(const Collision& collision) {
    if (!m_collisionSender) CheckCollisionSender(collision.gameObject);
}

// Checked again during a lasting contact, because the contender may come within 4.0 only after two
// fighters have touched.
void Puncher::OnCollisionStay(const Collision& collision) {
    if (!m_collisionSender) CheckCollisionSender(collision.gameObject);
}

// The routine gets a pointer to m_wasDropKick, valid only as long as this role, and Reset() stops
// it before destroying the role.
Coroutine Puncher::TriggerAnim(float delayApply, std::string trigger, float canRepeate) {
    return DropKick(m_animator, delayApply, std::move(trigger), 1.5f, canRepeate, &m_wasDropKick);
}
