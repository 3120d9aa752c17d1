/*
 * Places a helicopter beside the crowd and hands it the point to fly to and the callback that ends
 * the level. Init refuses to start a second one while m_curHelicopter is set, and falls back to
 * calling the callback itself when InstHecilopter has nothing to clone.
 */
#include "objects/HelicopterStarter.h"

#include <utility>

#include "game/Game.h"
#include "level/LevelController.h"
#include "objects/Helicopter.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"
#include "platform/core/Quaternion.h"
#include "platform/render/Camera.h"

namespace {
constexpr float kAboveCrowd = 6.0f;
constexpr float kBesideCrowd = 15.0f;
}  // namespace

void HelicopterStarter::Reflect(ClassBuilder& r) {
    r.Field("m_helicopterPref", &HelicopterStarter::m_helicopterPref);
    r.Check(&HelicopterStarter::CheckContent);
}

void HelicopterStarter::CheckContent(const HelicopterStarter& self, ContentCheck& check) {
    if (!self.m_helicopterPref) check.Fail("m_helicopterPref", "no helicopter template: nothing would end the level");
}

void HelicopterStarter::Init(Vector3 endFightPos, std::function<void()> callBack) {
    // A repeated call drops its own callBack unused; the first caller's is the one that counts.
    if (m_curHelicopter) return;
    Helicopter* helicopter = InstHecilopter(endFightPos);
    if (!helicopter) {
        // The level is won all the same; without this it would wait for ever.
        Debug::LogError("HelicopterStarter on '" + gameObject()->name + "' has no helicopter template (m_helicopterPref)");
        // callBack has not been moved from yet on this path, so it can still be called here.
        if (callBack) callBack();
        return;
    }
    m_curHelicopter = Ref<Helicopter>(helicopter);
    helicopter->StartMove(endFightPos, std::move(callBack));
}

// With the crowd at (0, 0, 10) and the camera's right at (1, 0, 0) the clone appears at (15, 6,
// 10) looking along (-1, 0, 0). Without a camera the world's right is used, and without a level
// the clone gets no parent. StartMove keeps this height, so it also sets how high the helicopter
// hovers.
Helicopter* HelicopterStarter::InstHecilopter(Vector3 endFightPos) {
    if (!m_helicopterPref) return nullptr;
    const Camera* cam = Camera::main();
    const Vector3 right = cam ? cam->transform()->right() : Vector3::right;
    const Game* game = Game::Instance();
    const LevelController* level = game ? game->m_levelController.get() : nullptr;
    return Object::Instantiate(m_helicopterPref.get(), endFightPos + Vector3::up * kAboveCrowd + right * kBesideCrowd,
                               Quaternion::LookRotation(-right), level ? level->transform() : nullptr);
}
