/*
 * Runs one enemy from setup to death. In the gang fight InitGunman picks a contender and arms the
 * chase; each Action call then runs the single step held in m_actionState, and a step hands over
 * by storing the next one, which runs at the following call. Blows come from the Unit::Fight
 * coroutine that StartFightRoutine launches; its stop callback drops the contender, so that Action
 * looks for a new one. Die ends the fight, tells the squad where there is one, and checks whether
 * the level's gang is finished.
 */
#include "combat/Gunman.h"

#include "combat/DropKick.h"
#include "combat/FlatMath.h"
#include "combat/GangBase.h"
#include "combat/GungmanAnim.h"
#include "combat/HealthBarImg.h"
#include "combat/Puncher.h"
#include "combat/SkinChange.h"
#include "combat/SquadBase.h"
#include "combat/Unit.h"
#include "crowd/Follower.h"
#include "game/AssetCointainer.h"
#include "level/LevelController.h"
#include "platform/anim/Animator.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Random.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "services/SoundsMan.h"

namespace {
// Larger than the ranges the fight steps compare with (7 at most), so a missing contender never
// counts as close.
constexpr float kNoContenderDistance = 99.0f;
// A gunman the crowd has left this far behind (along the level's length) is gone.
constexpr float kPassedBehind = 14.0f;
constexpr float kDefaultBarHeight = 2.5f;
constexpr float kSquadSearchRange = 100.0f;

using Step = void (Gunman::*)();
// Move is overloaded; the cast picks the version without arguments, which is the one that fits a
// step pointer.
const Step kChase = static_cast<Step>(&Gunman::Move);

// Null when there is no current level or the level has no gang, so callers test the result.
GangBase* LevelGang() {
    LevelController* level = LevelController::Current();
    return level ? level->m_GangBase.get() : nullptr;
}
}  // namespace

void Gunman::Reflect(ClassBuilder& r) {
    r.Field("m_gungmanAnim", &Gunman::m_gungmanAnim);
    r.Field("m_rb", &Gunman::m_rb);
    r.Field("m_healthBarYOffset", &Gunman::m_healthBarYOffset);
    // Invoke looks these methods up by name: a string changed here must be changed in the matching
    // Invoke call too.
    r.Method("DieFx", &Gunman::DieFx);
    r.Method("JoinSquad", &Gunman::JoinSquad);
    r.Method("RebingAnim", &Gunman::RebingAnim);
    r.Check(&Gunman::CheckContent);
}

void Gunman::CheckContent(const Gunman& gunman, ContentCheck& check) {
    if (!gunman.m_gungmanAnim)
        check.Fail("m_gungmanAnim", "the gunman moves, fights and falls through its GungmanAnim; set it");
    else if (!gunman.m_gungmanAnim->m_animator)
        check.Fail("m_gungmanAnim", "its GungmanAnim has no m_animator to play the fight on");
    if (!gunman.m_rb) check.Fail("m_rb", "the gunman needs its physics body to chase and fight");
}

void Gunman::Awake() {
    // The combat record exists from the start: a crowd member may be matched with this
    // gunman before his first frame.
    m_unit = Ref<Unit>(gameObject()->AddComponent<Unit>());
    // The callback tests its Ref before use, so it does nothing once the Ref no longer yields a
    // gunman.
    m_unit->Init(
        [self = Ref<Gunman>(this)] {
            if (self) self->Die();
        },
        Unit::Type::gunman);
    m_skin = Ref<SkinChange>(GetComponent<SkinChange>());
    m_collider = Ref<CapsuleCollider>(GetComponent<CapsuleCollider>());
    if (!m_rb) m_rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
}

void Gunman::Start() {
    m_skin = Ref<SkinChange>(GetComponent<SkinChange>());
    if (m_healthBarYOffset == 0.0f) m_healthBarYOffset = kDefaultBarHeight;
    if (!m_healthBar && LevelController::GetFirstFollower()) CreateHealthBar(transform());
}

void Gunman::Update() {
    GameObject* leader = LevelController::GetFirstFollower();
    if (!leader) return;
    // Started before the crowd existed: the bar comes as soon as there is a crowd to face.
    if (!m_healthBar && m_alive) CreateHealthBar(transform());
    // With the leader at z 50, a gunman at 36 is still in play and one at 35 dies. The m_alive
    // test keeps Die from being called again each frame.
    if (m_alive && transform()->position().z - leader->transform()->position().z < -kPassedBehind) Die();
}

void Gunman::CreateHealthBar(Transform* parent) {
    // Repeated from Start because Move(target) may ask for a bar before Start has run.
    if (m_healthBarYOffset == 0.0f) m_healthBarYOffset = kDefaultBarHeight;
    m_healthBar = Ref<HealthBarImg>(HealthBarImg::Create(gameObject(), m_healthBarYOffset, true, false, parent));
}

void Gunman::UpdateHealthBar(float hpFactor) {
    if (m_healthBar) m_healthBar->UpdateSlider(hpFactor);
}

Unit* Gunman::GetUnit() const { return m_unit.get(); }

Skin::WeaponType Gunman::SkinWeapon() const { return m_skin ? m_skin->GetWeaponType() : Skin::WeaponType::hand; }

bool Gunman::SkinHasGun() const { return Skin::IsHaveGun(SkinWeapon()); }

float Gunman::DistToContenter() const {
    return m_contender ? Vector3::Distance(transform()->position(), m_contender->transform()->position()) : kNoContenderDistance;
}

// ---- Weapons ----

void Gunman::InitType(Skin::WeaponType weaponType, bool forced) {
    m_skin = Ref<SkinChange>(GetComponent<SkinChange>());
    if (m_skin) {
        switch (weaponType) {
            case Skin::WeaponType::rifle: m_skin->SetRifleWeapon(); break;
            case Skin::WeaponType::pistol: m_skin->SetPistolWeapon(); break;
            case Skin::WeaponType::hand:
            case Skin::WeaponType::melle:
                // Hand and melle share this branch: forced alone decides what the skin shows,
                // while the animations set below still follow the type asked for.
                if (forced)
                    m_skin->SetNoWeapon();
                else
                    m_skin->SetWeapon();
                break;
        }
    }
    SetAnimatorOverride(weaponType);
}

// Applies again the weapon the skin already reports. Being unforced, a hand or melle skin goes
// through SetWeapon instead of being emptied.
void Gunman::InitWeapon() {
    if (!m_skin) m_skin = Ref<SkinChange>(GetComponent<SkinChange>());
    InitType(SkinWeapon(), false);
}

void Gunman::SetAnimatorOverride(Skin::WeaponType weaponType) {
    Animator* animator = m_gungmanAnim ? m_gungmanAnim->animator() : nullptr;
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!animator || !assets) return;
    // A new speed is drawn at each call that gets this far, replacing the one set before.
    // StartFight comes through here too, so the pace can change when a melee opens.
    animator->SetSpeed(Random::Range(0.9f, 1.2f));
    animator->SetOverride(Ref<AnimatorOverrideController>(assets->GetCurentAC(weaponType)));
}

void Gunman::SetSquadBase(SquadBase* squadBase) { m_squadBase = Ref<SquadBase>(squadBase); }

// ---- The gang fight ----

void Gunman::InitGunman(Follower* contender) {
    if (contender) {
        m_contender = Ref<Unit>(contender->GetUnit());
        contender->Init(gameObject());
    } else if (GangBase* gang = LevelGang()) {
        // More gunmen than crowd members: this one takes on the nearest, who is not told.
        Follower* nearest = gang->GetNearestFollower(gameObject());
        m_contender = Ref<Unit>(nearest ? nearest->GetUnit() : nullptr);
    }
    // Runs for both kinds of pairing, even if no contender was found; Action then searches again.
    if (m_rb) {
        m_rb->SetMass(40.0f);
        m_rb->SetDrag(15.0f);
    }
    if (m_collider) m_collider->SetRadius(0.15f);
    // Drawn once per fight setup, not per blow: roughly two gunmen in three will use the drop
    // kick.
    m_dropKickRandom = Random::Range(0, 100) > 35;
    m_actionState = kChase;
    SetAnimatorOverride(SkinWeapon());
}

void Gunman::Action() {
    if (!m_alive || m_winAnim) return;
    if (LevelController::GetFollowersAmount() == 0) m_actionState = &Gunman::Win;
    // This comes after the test for an empty crowd and overrides its choice. A contender lost in
    // mid-fight is replaced by the nearest crowd member and the chase starts afresh; with nobody
    // to be found the gunman celebrates.
    if (!m_contender) {
        GangBase* gang = LevelGang();
        Follower* nearest = gang ? gang->GetNearestFollower(gameObject()) : nullptr;
        m_contender = Ref<Unit>(nearest ? nearest->GetUnit() : nullptr);
        m_actionState = m_contender ? kChase : &Gunman::Win;
    }
    if (m_actionState) (this->*m_actionState)();
}

void Gunman::StepTowards(const Vector3& target) {
    if (m_gungmanAnim) m_gungmanAnim->MoveAnim();
    if (!m_rb) return;
    // Forces do not move a kinematic body, so the flag has to be off before the pushes.
    m_rb->SetIsKinematic(false);
    // VelocityChange ignores mass and is added at every call; the drag set below keeps the speed
    // from growing without limit.
    m_rb->AddForce(FlatMath::Direction(transform()->position(), target) * 1.5f, ForceMode::VelocityChange);
    // Force is divided by mass: with the 40 set in InitGunman this adds 25 / 40 = 0.625 of normal
    // gravity.
    m_rb->AddForce(Physics::gravity() * 25.0f, ForceMode::Force);
    // Also restores the braking that StartFight switches off.
    m_rb->SetDrag(10.0f);
    transform()->SetRotation(
        Quaternion::Slerp(transform()->rotation(), FlatMath::Look(transform()->position(), target), Time::deltaTime() * 3.0f));
}

// Takes one chase step, then chooses the next state by distance or contact. At distance 5 an
// unarmed man without contact keeps chasing while an armed one starts to shoot; at 2 both go to
// melee.
void Gunman::Move() {
    if (!m_contender) return;
    StepTowards(m_contender->transform()->position());
    if (DistToContenter() < 3.0f || m_collisionSender) m_actionState = &Gunman::StartFight;
    // A gun shoots from mid range, which overrides melee between 2.2 and 3.
    const float dist = DistToContenter();
    if (dist > 2.2f && dist < 7.0f && SkinHasGun()) m_actionState = &Gunman::Shoot;
}

// Callers must have checked that m_unit exists and is not fighting already.
void Gunman::StartFightRoutine(bool isShooting) {
    // The fight steps run again at every Action call; this flag is what stops them from launching
    // a second routine beside the first.
    m_unit->m_isFighting = true;
    std::function<void()> stop = [self = Ref<Gunman>(this)] {
        if (self) self->StopFight();
    };
    // The handle is kept so that StopFight and Die can end the routine early. Without a skin the
    // shot point is an empty Ref.
    Fight = StartCoroutine(
        Unit::Fight(m_contender, m_unit, std::move(stop), isShooting, m_skin ? m_skin->GetWeaponShotPoint() : Ref<GameObject>()));
}

// Repeats at each Action call while the melee lasts: the routine is launched once, but the push,
// the turn and the distance test are renewed every time.
void Gunman::StartFight() {
    if (!m_alive) return;
    if (m_contender && m_unit && !m_unit->m_isFighting) {
        SetAnimatorOverride(SkinWeapon());
        StartFightRoutine(false);
    }
    // Without drag the velocity set below is not braked; StepTowards puts the drag back when the
    // chase resumes.
    if (m_rb) m_rb->SetDrag(0.0f);
    if (m_gungmanAnim) m_gungmanAnim->FigthAnim();
    if (m_contender) {
        const Vector3 target = m_contender->transform()->position();
        if (m_rb) {
            // The velocity is replaced, not added to, so repeated calls press him against the
            // contender without building up speed.
            m_rb->SetVelocity(FlatMath::Direction(transform()->position(), target) * 4.0f);
            // Acceleration ignores mass, so here the full 25 times gravity applies, unlike the
            // Force used in StepTowards.
            m_rb->AddForce(Physics::gravity() * 25.0f, ForceMode::Acceleration);
        }
        transform()->SetRotation(
            Quaternion::Slerp(transform()->rotation(), FlatMath::Look(transform()->position(), target), Time::deltaTime() * 3.0f));
    }
    // A missing contender reads as 99 and lands here as well. The contact flag must be cleared
    // with the change of state, or Move would send him straight back to melee from any distance.
    if (DistToContenter() > 3.0f) {
        m_actionState = kChase;
        m_collisionSender = false;
    }
    // The kick is started only while m_wasDropKick is down. The coroutine receives that flag's
    // address through TriggerAnim and the flag is raised here, so later steps do not start another
    // kick while it is up.
    if (!m_wasDropKick && m_dropKickRandom) {
        const float delayApply = Random::Range(0.1f, 0.3f);
        const float canRepeate = Random::Range(1.0f, 2.0f);
        StartCoroutine(TriggerAnim(delayApply, "DropKick", canRepeate));
        m_wasDropKick = true;
    }
}

// Turns and fires without being pushed forward, and never changes the state itself. He leaves it
// when the contender is gone and Action restarts the chase, when the crowd is empty, or when he
// dies.
void Gunman::Shoot() {
    if (m_contender) {
        const Vector3 target = m_contender->transform()->position();
        transform()->SetRotation(
            Quaternion::Slerp(transform()->rotation(), FlatMath::Look(transform()->position(), target), Time::deltaTime() * 3.0f));
        if (m_unit && !m_unit->m_isFighting) {
            m_unit->SetWeapon(SkinWeapon());
            StartFightRoutine(true);
        }
    }
    if (m_gungmanAnim) m_gungmanAnim->FigthAnim();
}

// Clearing the contender makes the next Action call search for another, and clearing m_isFighting
// lets the new fight launch its routine. Rebind takes the animator out of the fight pose.
void Gunman::StopFight() {
    if (Fight) StopCoroutine(Fight);
    Fight = {};
    if (m_unit) m_unit->m_isFighting = false;
    m_contender = nullptr;
    if (m_gungmanAnim) m_gungmanAnim->Rebind();
}

void Gunman::Win() {
    if (m_winAnim) return;
    if (m_gungmanAnim) m_gungmanAnim->Win();
    // Kinematic, he is no longer moved by forces or by bodies bumping into him during the pose.
    if (m_rb) m_rb->SetIsKinematic(true);
    m_winAnim = true;
    m_actionState = nullptr;
}

void Gunman::Move(const Vector3& target) {
    if (!m_healthBar) {
        LevelController* level = LevelController::Current();
        // This bar is parented to the level, or to nothing without one, whereas Start and Update
        // hang it on the gunman himself.
        CreateHealthBar(level ? level->transform() : nullptr);
    }
    StepTowards(target);
}

// The coroutine gets a raw pointer to m_wasDropKick, so it must not outlive this gunman.
Coroutine Gunman::TriggerAnim(float delayApply, std::string trigger, float canRepeate) {
    return DropKick(Ref<Animator>(m_gungmanAnim ? m_gungmanAnim->animator() : nullptr), delayApply, std::move(trigger), 1.0f,
                    canRepeate, &m_wasDropKick);
}

// ---- Life and death ----

void Gunman::Die() {
    // This block runs once per life; the win check after it runs at every call, which DieAsPuncher
    // relies on.
    if (m_alive) {
        if (Animator* animator = m_gungmanAnim ? m_gungmanAnim->animator() : nullptr) animator->SetTrigger("Die");
        SoundsMan::Play("car_crash", 0.0f);
        m_alive = false;
        m_contender = nullptr;
        m_actionState = nullptr;
        // A dead man deals no more blows while he falls.
        if (Fight) StopCoroutine(Fight);
        Fight = {};
        if (m_unit) m_unit->m_isFighting = false;
        // The body stays for one second so that the fall can be seen before DieFx hides it.
        Invoke("DieFx", 1.0f);
        // A squad member that fell outside a fight (the crowd passed him) leaves his squad too,
        // so that the squad's end is never missed; at the final fight squads simply end.
        if (m_squadBase && !LevelController::SInitFight) {
            // The role is reset before the squad is told of the death.
            if (Puncher* role = GetComponent<Puncher>()) role->Reset();
            m_squadBase->Die(this);
        }
    }
    m_alive = false;
    GangBase* gang = LevelGang();
    // m_alive is already false at this point, so a count that goes by Alive() leaves this gunman
    // out.
    if (gang && gang->GunMansAlive() == 0)
        if (LevelController* level = LevelController::Current()) level->WinFight();
}

// Clearing m_alive first makes Die skip the animation, the sound, the delayed DieFx and the word
// to the squad.
void Gunman::DieAsPuncher() {
    m_alive = false;
    Die();
}

void Gunman::DieFx() {
    gameObject()->SetActive(false);
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!assets) return;
    // Yellow marks an object that also carries a Follower, red the others. The effect gets no
    // parent, so hiding the body does not hide it.
    GameObject* fx = GetComponent<Follower>() ? assets->KillFxYellow() : assets->KillFxRed();
    if (fx) Object::Instantiate(fx, transform()->position() + Vector3::up * 0.5f, Quaternion::identity, nullptr);
}

// ---- Joining a squad ----

void Gunman::InvokeJoinSquad(float delay) { Invoke("JoinSquad", delay); }

// Always ends with the gunman in a squad, creating one if the scene has none.
void Gunman::JoinSquad() {
    Invoke("RebingAnim", 0.3f);
    if (m_collider) m_collider->SetIsTrigger(false);

    // A squad already fighting the crowd, else the nearest squad with members, else any.
    SquadBase* chosen = nullptr;
    const std::vector<SquadBase*> squads = Object::FindObjectsOfType<SquadBase>();
    for (SquadBase* squad : squads)
        if (squad->m_StartFight && !squad->IsEnemyEmpty()) {
            // The first match in list order wins; distance plays no part among squads already
            // fighting.
            chosen = squad;
            break;
        }
    if (!chosen) {
        // The search starts from its limit, so only squads closer than 100 qualify: of two at 120
        // and 40 the second is taken, and a lone one at 120 is left to the fallback below.
        float best = kSquadSearchRange;
        for (SquadBase* squad : squads) {
            if (squad->IsEnemyEmpty()) continue;
            const float d = squad->DistanceToNearestGunman(gameObject());
            if (d < best) {
                best = d;
                chosen = squad;
            }
        }
    }
    // Takes the first squad listed, however far away or empty it is.
    if (!chosen && !squads.empty()) chosen = squads.front();

    LevelController* level = LevelController::Current();
    if (chosen) {
        if (level) chosen->transform()->SetParent(level->transform(), true);
    } else {
        GameObject* holder = GameObject::Create("Squad Base");
        if (level) holder->transform()->SetParent(level->transform(), false);
        chosen = holder->AddComponent<SquadBase>();
    }
    chosen->AddGunman(this);
}

void Gunman::RebingAnim() {
    if (m_gungmanAnim) m_gungmanAnim->Rebind();
}

// Uses the bare-hand animation set whatever he is carrying.
void Gunman::PlayJumpAnim() {
    SetAnimatorOverride(Skin::WeaponType::hand);
    if (Animator* animator = m_gungmanAnim ? m_gungmanAnim->animator() : nullptr) animator->SetTrigger("Standing");
}

// ---- Contacts ----

void Gunman::CheckCollisionSender(GameObject* other) {
    if (!m_contender || !other) return;
    // Touching another crowd member counts too, if the contender is within 4: a gunman blocked at
    // 3.5 by someone else can then start the melee, although distance alone would require less
    // than 3.
    if (other == m_contender->gameObject() || (other->GetComponent<Follower>() && DistToContenter() < 4.0f))
        m_collisionSender = true;
}

void Gunman::OnCollisionEnter(const Collision& collision) { CheckCollisionSender(collision.gameObject); }

// Repeats the test during a lasting contact, since the contender may be assigned or come within
// range only after the first touch. Once the flag is up there is nothing left to find.
void Gunman::OnCollisionStay(const Collision& collision) {
    if (!m_collisionSender) CheckCollisionSender(collision.gameObject);
}
