/*
 * Throws a burst of coins outward and then to a target, while reporting the amount in packets.
 * Spawn clears the previous burst, makes the coins, queues their effects and sets a timer for each
 * packet. The timers call FlyComplAct, which passes the packet to the stored receiver. m_burst
 * ties a timer to its burst, so Clean drops pending packets simply by raising it.
 */
#include "ui/CoinsUI.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "effects/Effect.h"
#include "effects/EffectProc.h"
#include "effects/FxMoveTo.h"
#include "effects/FxRotateY.h"
#include "effects/FxScale.h"
#include "platform/core/Random.h"
#include "services/TimerCall.h"

namespace {
// The spin runs beside the rest of the flight; the packet is handed over when the rest is done.
constexpr float kSpinSeconds = 3.0f;
}  // namespace

void CoinsUI::Reflect(ClassBuilder& r) {
    r.Field("m_prefabCoin", &CoinsUI::m_prefabCoin);
    r.Field("m_startPoint", &CoinsUI::m_startPoint);
    r.Method("Clean", &CoinsUI::Clean);
}

void CoinsUI::Spawn(int count, const Vector3& carPos, std::function<void(int)> flyCompl) {
    Clean();
    m_flyComplete = std::move(flyCompl);
    Spawn(count, carPos);
}

// No receiver is set here: one stored by the other Spawn stays in use, as Clean leaves
// m_flyComplete alone.
void CoinsUI::Spawn(int count, const Vector3& carPos) {
    Clean();
    if (count < 0 || !m_prefabCoin || !m_startPoint) return;
    const Vector3 start = m_startPoint->transform()->localPosition();
    const Vector3 startWorld = m_startPoint->transform()->position();
    const int images = std::min(count, kMaxImages);
    // The division rounds up. 10 coins give packets of 4, 4 and 2; 1000 coins cap images at 120,
    // so (1000 + 119) / 120 = 9 and a full packet holds 36.
    const int packetSize = images > 0 ? kPacket * ((count + images - 1) / images) : kPacket;
    // A burst of one coin (count 0) has no angle to share out: it springs straight to the right.
    const float share = images > 0 ? 1.0f / static_cast<float>(images) : 0.0f;
    const unsigned burst = m_burst;
    int left = count;
    for (int j = 0; j <= images; ++j) {
        const float radius = Random::Range(270.0f, 330.0f);
        const float angle = static_cast<float>(j) * share * 2.0f * std::numbers::pi_v<float> + Random::Range(-share, share);
        // The factor 1.4 stretches the ring sideways: a radius of 300 reaches 420 across and 300
        // up.
        const Vector3 burstPoint = start + Vector3(radius * std::cos(angle) * 1.4f, radius * std::sin(angle), 0.0f);

        GameObject* coin = Object::Instantiate(m_prefabCoin.get(), startWorld, Quaternion::identity, transform());
        m_coins.emplace_back(coin);
        EffectProc* proc = EffectProc::GetProc(coin);
        const float t1 = Random::Range(0.35f, 0.5f);
        proc->AddEffect(std::make_unique<FxRotateY>(0.0f, static_cast<float>(Random::Range(800, 2000)), true, kSpinSeconds, true));
        proc->AddEffect(std::make_unique<FxMoveTo>(burstPoint, true, t1, true));
        proc->AddEffect(std::make_unique<FxScale>(50.0f, 120.0f, t1, false));
        proc->AddEffect(std::make_unique<Effect>(Random::Range(0.01f, 0.2f), false));
        const float t2 = Random::Range(0.35f, 0.55f);
        proc->AddEffect(std::make_unique<FxMoveTo>(carPos, false, t2, true));
        proc->AddEffect(std::make_unique<FxScale>(120.0f, 100.0f, t2, false));
        // Cuts the coin from scale 100 to 1 at the end of its flight; the object itself stays in
        // m_coins until Clean.
        proc->AddEffect(std::make_unique<FxScale>(1.0f, 1.0f, 0.1f, false));

        // Coins 0, 4, 8 and so on carry the packets; the others are only drawn.
        if (j % kPacket != 0) continue;
        const int packet = std::min(left, packetSize);
        left -= packet;
        if (packet <= 0) continue;
        Ref<CoinsUI> self(this);
        TimerCall::RunLater(
            [self, burst, packet] {
                if (self && self->m_burst == burst) self->FlyComplAct(packet);
            },
            proc->TotalTimeToEnd() - kSpinSeconds);
    }
}

void CoinsUI::FlyComplAct(int c) {
    if (m_flyComplete) m_flyComplete(c);
}

void CoinsUI::Clean() {
    ++m_burst;
    for (const Ref<GameObject>& coin : m_coins)
        if (coin) Object::Destroy(coin.get());
    m_coins.clear();
}
