/*
 * Lets the crowd smash an object and throws out coins or new crowd members when it breaks.
 * FixedUpdate drives the fight while this is the level's nearest breakable object and is on
 * screen: it recruits members in reach as Punchers, points them at the object and runs their
 * Action. SetDamage takes the blows, and the one that breaks the object releases the attackers,
 * switches it off and spawns pieces and reward. Reset is the shared way out, used on a press, in
 * the final fight, at a squad's end and on breaking.
 */
#include "objects/DestructibleObject.h"

#include <algorithm>

#include "combat/Fighter.h"
#include "combat/HealthBarImg.h"
#include "combat/Puncher.h"
#include "combat/SquadBase.h"
#include "crowd/Follower.h"
#include "crowd/JoysctikHandler.h"
#include "effects/Effect.h"
#include "effects/EffectProc.h"
#include "effects/FxScale.h"
#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "level/LevelController.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"

namespace {
constexpr float kDefaultBarHeight = 2.5f;
constexpr float kResetReach = 3.0f;
constexpr int kChipsPerHit = 8;
constexpr int kBurstPieces = 18;
constexpr float kLanded = 0.2f;
// Released coins and people start as a speck and grow to their template's own size.
constexpr float kSpeck = 0.16f;
constexpr float kCoinGrowFrom = 2.0f;    // the speck is this many times smaller than a coin...
constexpr float kPersonGrowFrom = 3.0f;  // ...and than a person
const Vector3 kGone(0.001f, 0.001f, 0.001f);

Vector3 RandomIn(float lo, float hi) {
    const float x = Random::Range(lo, hi);
    const float y = Random::Range(lo, hi);
    const float z = Random::Range(lo, hi);
    return Vector3(x, y, z);
}

// Grows (or shrinks) `go` from `from` to `to` over `seconds`, after holding `holdSeconds`.
void ScaleFx(GameObject* go, const Vector3& from, const Vector3& to, float seconds, float holdSeconds) {
    EffectProc* proc = EffectProc::GetProc(go);
    if (!proc) return;
    if (holdSeconds > 0.0f) proc->AddEffect(std::make_unique<Effect>(holdSeconds));
    proc->AddEffect(std::make_unique<FxScale>(from, to, seconds, false));
}
}  // namespace

const EnumNameTable& ReflectEnum(DestructibleObject::m_spawnType) {
    static const EnumNameTable names{{"Coin", 0}, {"Follower", 1}};
    return names;
}

void DestructibleObject::Reflect(ClassBuilder& r) {
    r.Field("m_itsAuto", &DestructibleObject::m_itsAuto);
    r.Field("m_coinChance", &DestructibleObject::m_coinChance);
    r.Field("m_objectToSpawn", &DestructibleObject::m_objectToSpawn);
    r.Field("m_Colors", &DestructibleObject::m_Colors);
    r.Field("m_damagedFX", &DestructibleObject::m_damagedFX);
    r.Field("m_coinAmount", &DestructibleObject::m_coinAmount);
    r.Field("m_helth", &DestructibleObject::m_helth);
    r.Field("m_healthBarYOffset", &DestructibleObject::m_healthBarYOffset);
    r.Field("m_minFightTime", &DestructibleObject::m_minFightTime);
    r.Field("m_renderer", &DestructibleObject::m_renderer);
    r.Method("ActivateCoin", &DestructibleObject::ActivateCoin);
    r.Check(&DestructibleObject::CheckContent);
}

void DestructibleObject::CheckContent(const DestructibleObject& object, ContentCheck& check) {
    if (object.m_Colors.empty()) check.Fail("m_Colors", "its chips and pieces take their colours from it; at least one");
    if (object.m_helth <= 0.0f) check.Fail("m_helth", "its full health; above 0, or it could never be smashed");
    if (object.m_coinChance < 0.0f || object.m_coinChance > 1.0f) check.Fail("m_coinChance", "a chance: between 0 and 1");
    if (!object.GetComponent<Collider>()) check.Fail("", "it needs a collider, or the crowd walks through it");
}

void DestructibleObject::Awake() {
    // One breakable behaviour per object: later ones go.
    if (GetComponent<DestructibleObject>() != this) Object::Destroy(this);
}

void DestructibleObject::Start() {
    if (m_damagedFX) m_damagedFX->SetActive(false);
    m_curHealth = m_helth;
    const AssetCointainer* assets = AssetCointainer::Instance();
    m_cube = assets ? assets->m_cubeFx : nullptr;
    // A height of 0 counts as not set, so the bar cannot be placed at exactly 0.
    if (m_healthBarYOffset == 0.0f) m_healthBarYOffset = kDefaultBarHeight;
    // The object's own look decides whether it is on screen, never its bar, which hides
    // until the first hit: look before the bar exists.
    if (!m_renderer) m_renderer = Ref<Renderer>(GetComponentInChildren<Renderer>());
    if (m_renderer) m_renderer->WatchVisibility();  // read every fixed step, also when nothing is drawn
    if (!m_curHealthBar)
        m_curHealthBar = Ref<HealthBarImg>(HealthBarImg::Create(gameObject(), m_healthBarYOffset, true, true, transform()));
    // This is also the number of people SpawnFollower releases, so either kind of reward asks for
    // at least one.
    if (m_coinAmount <= 0) m_coinAmount = 1;
    // The end of a squad releases whoever was smashing.
    SquadBase::m_DieEvent.Subscribe(this, [this] { Reset(); });
}

// The parent for pieces, coins and people: under this object they would vanish with it, since
// breaking switches it off.
Transform* DestructibleObject::LevelTransform() const {
    LevelController* level = LevelController::Current();
    return level ? level->transform() : nullptr;
}

bool DestructibleObject::IsVisible() const { return !m_renderer || m_renderer->isVisible(); }

void DestructibleObject::FixedUpdate() {
    const Game* game = Game::Instance();
    LevelController* level = LevelController::Current();
    const bool finalFight = level && level->m_StartFight();
    // The nearest object does nothing while off screen, fights while on screen, and lets everyone
    // go in the final fight. Any other object keeps its attackers until a press or the final
    // fight, then releases them once, as m_reset blocks a repeat.
    if (game && game->m_started && level && level->GetNearestDestructable() == this) {
        if (!IsVisible()) return;
        if (!finalFight) {
            AddGravity();
            if (!gameObject()->activeInHierarchy()) return;
            CheckDistanceToFight();
            // A press releases even those recruited a moment ago in this step, so InitMethod and
            // Action below find an empty list.
            if (JoysctikHandler::Pressed() && !m_reset) Reset();
            InitMethod();
            Action();
            return;
        }
    } else if (!finalFight && !JoysctikHandler::Pressed()) {
        return;
    }
    if (!m_reset) Reset();
}

void DestructibleObject::CheckDistanceToFight() {
    // This is a copy, so the growth from AddPucher counts from the next pass, except that a gunner
    // reads the grown value. From 3, two recruits without guns make the next pass start at 5; a
    // gunner met after one recruit gets (3 + 1) * 2 = 8.
    float reach = m_distanceToFight;
    const Vector3 here = transform()->position();
    // Walk a copy: recruiting never changes the crowd, but a role added here may.
    for (const Ref<Follower>& follower : std::vector<Ref<Follower>>(LevelController::GetFolowers())) {
        if (!follower) continue;
        // A gunner reaches twice as far, and so does everyone after him in this pass.
        if (follower->IsHaveGun()) reach = m_distanceToFight * 2.0f;
        if (Vector3::Distance(follower->transform()->position(), here) < reach) AddPucher(follower->gameObject());
    }
}

void DestructibleObject::AddPucher(GameObject* follower) {
    // The same crowd is walked again every step, so anyone who already has a Fighter role is
    // passed over.
    if (!follower || follower->GetComponent<Fighter>()) return;
    m_fighters.emplace_back(follower->AddComponent<Puncher>());
    // Marks that there is someone to release; without it FixedUpdate would skip the next Reset.
    m_reset = false;
    m_distanceToFight += 1.0f;
}

void DestructibleObject::InitMethod() {
    for (const Ref<Puncher>& fighter : m_fighters)
        if (fighter) fighter->InitVandal(gameObject());
    // The clock for m_minFightTime starts on the first call after a Reset, and later calls leave
    // it running.
    if (!m_init) m_curTime = Time::time();
    m_init = true;
}

void DestructibleObject::Action() {
    // An attacker whose role a squad fight took over is gone from here: stopping at it would
    // leave everyone after it standing at the object without striking it, and counting it
    // would weaken every blow.
    std::erase_if(m_fighters, [](const Ref<Puncher>& fighter) { return !fighter; });
    for (const Ref<Puncher>& fighter : m_fighters)
        if (fighter->Alive()) fighter->Action();
}

void DestructibleObject::Reset() {
    // The list is emptied before the walk, so nothing a Puncher's Reset may do to m_fighters can
    // upset the loop.
    std::vector<Ref<Puncher>> fighters;
    fighters.swap(m_fighters);
    for (const Ref<Puncher>& fighter : fighters)
        if (fighter) fighter->Reset();
    m_distanceToFight = kResetReach;
    m_reset = true;
    m_init = false;
}

// Covers an object switched off in mid-fight; after a break the list is already empty and the loop
// does nothing.
void DestructibleObject::OnDisable() {
    for (const Ref<Puncher>& fighter : m_fighters) {
        if (!fighter) continue;
        if (Follower* follower = fighter->GetComponent<Follower>()) follower->ResetAnim();
        fighter->Reset();
    }
}

void DestructibleObject::SetDamage(GameObject* sender) {
    if (!m_alive || !sender) return;
    // The resting place is taken at the first hit and kept, so repeated pushes start from the same
    // spot and do not add up. The origin stands for a place not taken yet.
    if (m_startPos == Vector3::zero) m_startPos = transform()->position();
    HitTween(transform()->position() - sender->transform()->position());

    const int attackers = std::max<int>(1, static_cast<int>(m_fighters.size()));
    // Each blow weakens as the group grows, down to 2: one attacker deals 8, two deal 4 each, and
    // three or more deal 2 each, as 8 / 3 is cut to 2.
    const int damage = std::max(2, 8 / attackers);
    m_curHealth -= static_cast<float>(damage);
    if (m_curHealthBar) m_curHealthBar->UpdateSlider(m_helth > 0.0f ? m_curHealth / m_helth : 0.0f);

    // Health has to fall below 0, not just reach it: with 16 health a lone attacker needs three
    // blows, leaving 8, 0 and -8. Until m_minFightTime has passed the object stays up even with
    // negative health, and a later blow breaks it.
    if (m_curHealth < 0.0f && std::abs(Time::time() - m_curTime) > m_minFightTime) {
        m_alive = false;
        for (const Ref<Puncher>& fighter : std::vector<Ref<Puncher>>(m_fighters)) {
            if (!fighter) continue;
            // The role goes at the end of the frame, so it still cheers.
            fighter->Reset();
            fighter->VandalWin();
        }
        if (LevelController* level = LevelController::Current())
            std::erase_if(level->m_dObj, [this](const Ref<DestructibleObject>& d) { return d == this; });
        // This comes before SetActive(false), whose OnDisable would otherwise call ResetAnim on
        // attackers that have just been told to cheer.
        Reset();
        gameObject()->SetActive(false);
        if (Collider* collider = GetComponent<Collider>()) collider->SetEnabled(false);
        DestroyFx();
        ObjSpawn();
    }
    Chips(sender);
    if (m_damagedFX) m_damagedFX->SetActive(true);
}

void DestructibleObject::HitTween(const Vector3& push) {
    if (m_sequence) return;  // a hit during the shake deals damage but does not restart it
    Transform* t = transform();
    const Vector3 startPos = m_startPos;
    const Vector3 startRot = t->rotation().eulerAngles();
    Ref<DestructibleObject> self(this);
    SequencePtr sequence = Tweens::Sequence();
    if (m_itsAuto) {
        // A car rocks on its wheels instead of sliding away.
        sequence->Append(Tweens::Rotate(t, startRot + Vector3(0, 0, 3), 0.2f));
        sequence->Append(Tweens::Rotate(t, startRot - Vector3(0, 0, 3), 0.2f));
        sequence->AppendCallback([self, startRot] {
            if (self) Tweens::Rotate(self->transform(), startRot, 0.1f);
        });
    } else {
        // A push of (2, 1, 1) shifts the object by (0.2, 0, 0.1), a tenth of the push and nothing
        // up or down, while it shakes; the callback then slides it back to its resting place.
        sequence->Append(Tweens::Move(t, startPos + Vector3(push.x, 0.0f, push.z) * 0.1f, 0.1f));
        sequence->Join(Tweens::ShakeRotation(t, 0.1f, 10.0f, 2, 90.0f, true));
        sequence->AppendCallback([self, startPos] {
            if (self) Tweens::Move(self->transform(), startPos, 0.05f);
        });
    }
    // Clearing m_sequence lets the next hit shake the object again. This runs once the return move
    // has been started, not once it has ended.
    sequence->AppendCallback([self] {
        if (self) self->m_sequence = nullptr;
    });
    m_sequence = sequence;
}

Color DestructibleObject::PieceColor() const {
    if (m_Colors.empty()) return Color::white;
    return m_Colors[static_cast<size_t>(Random::Range(0, static_cast<int>(m_Colors.size())))];
}

void DestructibleObject::Piece(const Vector3& at, float scale, const Vector3& velocity, float holdSeconds) {
    GameObject* piece = Object::Instantiate(m_cube.get(), at, Quaternion::identity, LevelTransform());
    if (!piece) return;
    piece->SetActive(true);
    const Vector3 size = Vector3::one * scale;
    piece->transform()->SetLocalScale(size);
    if (auto* body = piece->GetComponent<Rigidbody>()) body->SetVelocity(velocity);
    const Color color = PieceColor();
    if (auto* renderer = piece->GetComponentInChildren<Renderer>()) renderer->material()->SetColor(color);
    // The piece holds its size, shrinks for 0.5 seconds and is destroyed as that ends: 1.5 seconds
    // in all for a chip, 2.5 for a burst piece.
    ScaleFx(piece, size, kGone, 0.5f, holdSeconds);
    Object::Destroy(piece, holdSeconds + 0.5f);
}

void DestructibleObject::Chips(GameObject* sender) {
    if (!m_cube) return;
    const Vector3 base = transform()->position();
    const Vector3 toward = sender->transform()->position() - base;
    for (int i = 0; i < kChipsPerHit; ++i) {
        const Vector3 r = RandomIn(-1.0f, 1.0f);
        const float scale = Random::Range(0.4f, 1.0f) * 0.16f;
        // The direction is not normalised, so chips start 70 percent of the way to the striker and
        // fly faster when the striker is farther off: from 2 units away they start 1.4 units out
        // at speed 6, before the scatter r.
        Piece(base + Vector3::up * 0.7f + toward * 0.7f + r, scale, toward * 3.0f + r, 1.0f);
    }
}

void DestructibleObject::RemoveHealthBar() {
    if (m_curHealthBar) Object::Destroy(m_curHealthBar->gameObject());
    // Cleared so that DestroyFx and the spawn methods can each call this; the second call finds
    // nothing to remove.
    m_curHealthBar = nullptr;
}

void DestructibleObject::DestroyFx() {
    RemoveHealthBar();
    if (!m_cube) return;
    const Vector3 base = transform()->position();
    for (int i = 0; i < kBurstPieces; ++i) {
        const Vector3 r = RandomIn(-1.0f, 2.0f);
        const float scale = Random::Range(0.6f, 1.3f) * 0.22f;
        Piece(base + Vector3::up * 1.5f + r, scale, r + Vector3::up * 3.0f, 2.0f);
    }
}

void DestructibleObject::ObjSpawn() {
    LevelController* level = LevelController::Current();
    // A boss level pays coins whatever m_objectToSpawn says, and without a roll. Elsewhere people
    // are released without a roll too, and m_coinChance decides for coins: 1 always pays.
    if (level && level->GetIsBossLevel()) {
        SpawnCoin();
        return;
    }
    if (m_objectToSpawn == m_spawnType::Follower) {
        SpawnFollower();
    } else if (Random::Range(0.0f, 1.0f) <= m_coinChance) {
        SpawnCoin();
    }
}

void DestructibleObject::SpawnCoin() {
    RemoveHealthBar();
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!assets || !assets->m_coin) {
        Debug::LogError("DestructibleObject '" + gameObject()->name + "': the registry has no coin template");
        return;
    }
    const Vector3 base = transform()->position();
    GameObject* leader = LevelController::GetFirstFollower();
    const Vector3 toCrowd = leader ? (leader->transform()->position() - base).normalized() : Vector3::zero;
    for (int i = 0; i < m_coinAmount; ++i) {
        const float rx = Random::Range(-3.0f, 3.0f);
        const float ry = Random::Range(-1.0f, 1.0f);
        const float rz = Random::Range(-3.0f, 3.0f);
        GameObject* coin = Object::Instantiate(assets->m_coin.get(), base + Vector3::up * 4.0f, Quaternion::identity, LevelTransform());
        if (!coin) continue;
        // Its box stays off until ActivateCoin runs 0.2 seconds later, so the box touches nothing
        // while the coin bursts out.
        if (auto* box = coin->GetComponent<BoxCollider>()) box->SetEnabled(false);
        coin->SetActive(true);
        const Vector3 full = coin->transform()->localScale();
        // The speck is between 0.6 * 0.16 / 2 = 0.048 and 1.3 * 0.16 / 2 = 0.104 of the full size,
        // which has to be read before the scale is changed.
        const Vector3 speck = full * (Random::Range(0.6f, 1.3f) * kSpeck / kCoinGrowFrom);
        coin->transform()->SetLocalScale(speck);
        ScaleFx(coin, speck, full, 0.5f, 0.0f);
        auto* body = coin->GetComponent<Rigidbody>();
        if (!body) body = coin->AddComponent<Rigidbody>();
        body->SetMass(10.0f);
        body->SetDrag(0.0f);
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        body->SetVelocity(Vector3::up * 18.0f + toCrowd * 5.0f + Vector3(rx, ry, rz));
        // A force of 500 on a mass of 10 adds 50 units per second squared downward, enough by
        // itself to stop the upward 18 in about 0.36 seconds.
        coin->AddComponent<ConstantForce>()->SetForce(Vector3::down * 500.0f);
        m_coins.emplace_back(coin);
    }
    Invoke("ActivateCoin", 0.2f);
}

void DestructibleObject::ActivateCoin() {
    for (const Ref<GameObject>& coin : m_coins) {
        if (!coin) continue;
        if (auto* box = coin->GetComponent<BoxCollider>()) box->SetEnabled(true);
        // The coin lands on its model's hull.
        if (coin->transform()->childCount() > 1) coin->transform()->GetChild(1)->gameObject()->AddComponent<MeshCollider>();
    }
}

void DestructibleObject::SpawnFollower() {
    RemoveHealthBar();
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!assets || !assets->m_follower) {
        Debug::LogError("DestructibleObject '" + gameObject()->name + "': the registry has no crowd-member template");
        return;
    }
    const Vector3 base = transform()->position();
    GameObject* leader = LevelController::GetFirstFollower();
    const Vector3 toCrowd = leader ? (leader->transform()->position() - base).normalized() : Vector3::zero;
    for (int i = 0; i < m_coinAmount; ++i) {
        const float rx = Random::Range(-1.0f, 1.0f);
        const float ry = Random::Range(1.0f, 2.0f);
        const float rz = Random::Range(-1.0f, 1.0f);
        Follower* person =
            Object::Instantiate(assets->m_follower.get(), base + Vector3::up * 1.5f, Quaternion::identity, LevelTransform());
        if (!person) continue;
        GameObject* go = person->gameObject();
        const Vector3 full = go->transform()->localScale();
        const Vector3 speck = full * (Random::Range(0.6f, 1.3f) * kSpeck / kPersonGrowFrom);
        go->transform()->SetLocalScale(speck);
        ScaleFx(go, speck, full, 0.5f, 0.0f);
        if (auto* collider = go->GetComponent<Collider>()) collider->SetEnabled(false);
        go->SetActive(true);
        // The upward part is 1 plus a random 1 to 2, times 4: with the crowd at the same height a
        // person is thrown up at 8 to 12 units per second.
        if (auto* body = go->GetComponent<Rigidbody>()) body->SetVelocity((Vector3::up + toCrowd + Vector3(rx, ry, rz)) * 4.0f);
        // The growth above takes 0.5 seconds, less than this delay, so the person is full size
        // before joining.
        person->InvokeJoinCrowd(0.7f);
        m_spawned.emplace_back(go);
    }
}

void DestructibleObject::AddGravity() {
    // People of a level that is gone are dropped as they are found; the rest keep their order.
    for (size_t i = 0; i < m_spawned.size();) {
        GameObject* go = m_spawned[i].get();
        if (!go) {
            m_spawned.erase(m_spawned.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        RaycastHit hit;
        if (Physics::Raycast(go->transform()->position(), Vector3::down, hit)) {
            // Someone more than 0.2 above the surface below is pulled down with ten times gravity
            // as a force. Nearer than that, they leave the list if the surface is tagged
            // "NoCollide" and otherwise stay in it. A ray that hits nothing changes nothing.
            if (hit.distance > kLanded) {
                if (auto* body = go->GetComponent<Rigidbody>()) body->AddForce(Physics::gravity() * 10.0f, ForceMode::Force);
            } else if (hit.collider && hit.collider->gameObject()->CompareTag("NoCollide")) {
                // The index stays put after an erase, because the next person has moved into this
                // slot.
                m_spawned.erase(m_spawned.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
}
