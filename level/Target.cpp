/*
 * Shows the signs and the waiting people, spins the signs, and reports the first crowd member to
 * enter its trigger to the level controller through CheckFinish. The burst and the handing over of
 * the waiting people are a separate step, FinishParkingFx, which the trigger code does not call
 * itself. m_isLast has to be set before Start runs to keep the people hidden, and FinishParkingFx
 * reads it again so that nobody joins from the last stage.
 */
#include "level/Target.h"

#include "crowd/Follower.h"
#include "effects/EffectProc.h"
#include "effects/FxMaterialTintColor.h"
#include "effects/FxOpacity.h"
#include "effects/FxScale.h"
#include "game/Game.h"
#include "level/LevelController.h"
#include "objects/Character.h"
#include "platform/content/ContentCheck.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "services/Vibro.h"

namespace {
// Null when the holder or its Renderer is missing; the burst then skips that sign's colour fade
// but still scales the sign.
Material* MaterialOf(const Ref<GameObject>& holder) {
    Renderer* renderer = holder ? holder->GetComponent<Renderer>() : nullptr;
    return renderer ? renderer->material() : nullptr;
}
}  // namespace

void Target::Reflect(ClassBuilder& r) {
    r.Field("m_sign1", &Target::m_sign1);
    r.Field("m_sign2", &Target::m_sign2);
    r.Field("m_sign1Mat", &Target::m_sign1Mat);
    r.Field("m_sign2Mat", &Target::m_sign2Mat);
    r.Field("m_signRing", &Target::m_signRing);
    r.Field("m_people", &Target::m_people);
    r.Field("m_exitPoints", &Target::m_exitPoints);
    r.Field("m_rotateSpeed", &Target::m_rotateSpeed);
    r.Method("FinishParkingFx", &Target::FinishParkingFx);
    r.Check(&Target::CheckContent);
}

void Target::CheckContent(const Target& target, ContentCheck& check) {
    // The first arrival is heard through this trigger, and it is this one that is switched off.
    const BoxCollider* trigger = target.GetComponent<BoxCollider>();
    if (!trigger || !trigger->isTrigger() || !trigger->enabled())
        check.Fail({}, "the crowd finishes the stage by entering an enabled trigger BoxCollider on the target's object");
    // The finish burst fades the ring out, and only sprites and UI graphics fade.
    if (const GameObject* ring = target.m_signRing.get();
        ring && !ring->GetComponent<SpriteRenderer>() && !ring->GetComponent<Graphic>() && !ring->GetComponent<CanvasGroup>())
        check.Fail("m_signRing", "the finish burst fades the ring out: give '" + ring->name +
                                     "' a SpriteRenderer (a mesh cannot fade and would stay on the road)");
}

void Target::Start() {
    if (m_sign1) m_sign1->SetActive(true);
    if (m_sign2) m_sign2->SetActive(true);
    // Hidden first and shown at the end unless this is the last stage, so the state m_people was
    // saved in does not matter.
    if (m_people) m_people->SetActive(false);
    for (const Ref<GameObject>& exit : m_exitPoints)
        if (exit) exit->SetActive(false);
    // Nobody waits at the last stage: the final fight follows it.
    if (m_people && !m_isLast) m_people->SetActive(true);
}

void Target::Update() {
    // Degrees for this frame: at 3 degrees per second and a frame of 0.02 seconds each sign turns
    // 0.06 degrees, one by plus and the other by minus that angle.
    const float angle = m_rotateSpeed * Time::deltaTime();
    if (m_sign1) m_sign1->transform()->Rotate(Vector3(0.0f, angle, 0.0f), Space::Self);
    if (m_sign2) m_sign2->transform()->Rotate(Vector3(0.0f, -angle, 0.0f), Space::Self);
}

void Target::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Follower")) return;
    const Follower* follower = other->gameObject()->GetComponent<Follower>();
    // The tag is not enough: someone tagged "Follower" who has not joined the crowd yet must not
    // finish the stage.
    if (!follower || !follower->m_isInCrowd) return;
    // Off before the hand-over: the stage is finished by the first arrival only.
    if (BoxCollider* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    const Game* game = Game::Instance();
    if (game && game->m_levelController) game->m_levelController->CheckFinish();
}

void Target::SetIsLast(bool isLast) { m_isLast = isLast; }

void Target::FinishParkingFx() {
    if (m_people && !m_isLast) AddingHumanInCrowd();
    Vibro::Light();

    const Vector3 s = m_sign1 ? m_sign1->transform()->localScale() : Vector3(1.0f, 1.0f, 1.0f);
    // The burst doubles width and depth and keeps the height: a sign scale of (1, 3, 1) goes to
    // (2, 3, 2).
    const Vector3 burst(2.0f * s.x, s.y, 2.0f * s.z);
    Material* mat1 = MaterialOf(m_sign1Mat);
    Material* mat2 = MaterialOf(m_sign2Mat);
    // Both signs fade from the first sign's tint, or white when it has no material, to the same
    // colour with zero alpha, so the hue holds during the fade.
    const Color c = mat1 ? mat1->GetColor("_TintColor") : Color::white;
    Color clear = c;
    clear.a = 0.0f;

    if (EffectProc* proc = EffectProc::GetProc(m_sign1.get())) {
        proc->AddEffect(std::make_unique<FxScale>(m_sign1->transform()->localScale(), burst, 1.0f, true));
        if (mat1) proc->AddEffect(std::make_unique<FxMaterialTintColor>(mat1, c, clear, 0.6f, true));
    }
    // Both signs burst to the first sign's size, whatever the second one's own scale.
    if (EffectProc* proc = EffectProc::GetProc(m_sign2.get())) {
        proc->AddEffect(std::make_unique<FxScale>(m_sign2->transform()->localScale(), burst, 1.0f, true));
        if (mat2) proc->AddEffect(std::make_unique<FxMaterialTintColor>(mat2, c, clear, 0.6f, true));
    }
    // Unlike the signs, the ring grows on all three axes: a scale of 0.4 ends at 1.0. It is
    // switched on first because a hidden ring would show nothing.
    if (m_signRing) {
        m_signRing->SetActive(true);
        if (EffectProc* proc = EffectProc::GetProc(m_signRing.get())) {
            const Vector3 ring = m_signRing->transform()->localScale();
            proc->AddEffect(std::make_unique<FxScale>(ring, ring * 2.5f, 0.6f, true));
            proc->AddEffect(std::make_unique<FxOpacity>(1.0f, 0.0f, 0.6f, true));
        }
    }
}

void Target::AddingHumanInCrowd() {
    Character* people = m_people ? m_people->GetComponent<Character>() : nullptr;
    if (!people) return;
    const std::vector<Ref<GameObject>> waiting = people->GetEnabledFollowers();
    std::vector<Follower*> followers;
    for (const Ref<GameObject>& person : waiting) {
        if (!person) continue;
        // Detaching keeps each person's place in the world and frees them from m_people, so hiding
        // that object or the stage no longer hides them.
        person->transform()->SetParent(nullptr, true);
        if (Follower* follower = person->GetComponent<Follower>()) followers.push_back(follower);
    }
    // Everyone is initialised before the group is handed over in one call.
    for (Follower* follower : followers) follower->Init();
    LevelController::AddingHumanInCrowd(followers);
}
