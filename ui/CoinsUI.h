#pragma once
#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Vector3.h"

// The burst of coin images on the win window: they spring out around a start point, spin,
// and fly to a target (the skin model). Arrivals are handed to a receiver in packets of 4
// coins and a last smaller one, adding up to the coins of the burst.
class CoinsUI : public Behaviour {
public:
    static constexpr int kPacket = 4;
    // A burst draws at most this many coins (plus one); a bigger count hands its coins out in
    // bigger packets, so thousands of coins never become thousands of objects.
    static constexpr int kMaxImages = 120;

    static void Reflect(ClassBuilder& r);

    void Spawn(int count, const Vector3& carPos, std::function<void(int)> flyCompl);
    // count + 1 images; a negative count makes none.
    void Spawn(int count, const Vector3& carPos);
    void Clean();
    void FlyComplAct(int c);

    Ref<GameObject> m_prefabCoin;
    Ref<GameObject> m_startPoint;
    std::vector<Ref<GameObject>> m_coins;
    std::function<void(int)> m_flyComplete;

private:
    unsigned m_burst = 0;  // packets of an earlier burst that arrive late are dropped
};
