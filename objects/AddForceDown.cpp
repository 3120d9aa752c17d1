/*
 * Keeps a list of the crowd members inside the trigger, filled on enter and trimmed on exit, and
 * Update applies the pull to those that still exist and have a rigidbody.
 */
#include "objects/AddForceDown.h"

#include <algorithm>

#include "crowd/Follower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kPull = 100.0f;
}  // namespace

void AddForceDown::Reflect(ClassBuilder&) {}

void AddForceDown::OnTriggerEnter(Collider* other) {
    Follower* follower = other ? other->gameObject()->GetComponent<Follower>() : nullptr;
    if (!follower) return;
    // A member whose collider went off inside (it died) never sends its exit: drop such ones.
    std::erase_if(m_followers, [](const Ref<Follower>& f) { return !f || !f->Alive(); });
    m_followers.emplace_back(follower);
}

void AddForceDown::OnTriggerExit(Collider* other) {
    Follower* follower = other ? other->gameObject()->GetComponent<Follower>() : nullptr;
    if (!follower) return;
    auto it = std::find(m_followers.begin(), m_followers.end(), Ref<Follower>(follower));
    if (it != m_followers.end()) m_followers.erase(it);
}

void AddForceDown::Update() {
    // With a gravity of (0, -9.81, 0) the force is (0, -981, 0); being a plain force, it
    // accelerates a heavier body less.
    const Vector3 pull = Physics::gravity() * kPull;
    for (const Ref<Follower>& follower : m_followers)
        if (follower && follower->m_rb) follower->m_rb->AddForce(pull, ForceMode::Force);
}
