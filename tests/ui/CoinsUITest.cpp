/*
 * Follows a burst of coins from Spawn to its arrival at a target. The fixture boots a level, shows
 * the win window and fixes the start point. The tests then spawn, step frames and compare the coin
 * objects with the amounts handed to the callback.
 */
#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

#include "tests/ui/ScreensFixture.h"

namespace {

class CoinsUITest : public ScreensTest {
protected:
    CoinsUITest() {
        Boot(LevelShape{});
        windows.win->gameObject()->SetActive(true);  // the burst flies on the shown win window
        coins = windows.win->coinsUI.get();
        coins->m_startPoint->transform()->SetPosition(Vector3(100.0f, 200.0f, 0.0f));
    }
    // Runs the burst's flight to its end (the packets come on the real-time clock).
    void Fly() { Frames(120); }

    CoinsUI* coins = nullptr;
    // Amounts the callback received, in order of arrival until a test sorts them.
    std::vector<int> packets;
};

// A count from 0 to 120 makes one image more than its coins, so 10 gives 11, and a negative count
// makes none. The packets are listed largest first: 10 arrives as 4, 4 and 2.
struct PacketCase {
    int count;
    int images;
    std::vector<int> packets;
};

class CoinsUIPacketTest : public CoinsUITest, public ::testing::WithParamInterface<PacketCase> {};

TEST_P(CoinsUIPacketTest, ArrivalsComeInPacketsOfFourThatAddUpToTheCount) {
    coins->Spawn(GetParam().count, Vector3(500.0f, 900.0f, 0.0f), [this](int c) { packets.push_back(c); });
    EXPECT_EQ(coins->m_coins.size(), static_cast<size_t>(GetParam().images));
    for (const Ref<GameObject>& coin : coins->m_coins) {
        ASSERT_TRUE(coin);
        EXPECT_EQ(coin->transform()->parent(), coins->transform());
        EXPECT_EQ(coin->transform()->position(), Vector3(100.0f, 200.0f, 0.0f)) << "every coin starts at the start point";
    }
    Fly();
    std::sort(packets.begin(), packets.end(), std::greater<>());  // flights differ in length
    EXPECT_EQ(packets, GetParam().packets);
    // A count of -3 has no packets, so the sum is compared with 0 and not with the count.
    EXPECT_EQ(std::accumulate(packets.begin(), packets.end(), 0), std::max(GetParam().count, 0));
    for (const Ref<GameObject>& coin : coins->m_coins)
        EXPECT_NEAR(Vector3::Distance(coin->transform()->position(), Vector3(500.0f, 900.0f, 0.0f)), 0.0f, 0.01f)
            << "every coin reached the target";
}

INSTANTIATE_TEST_SUITE_P(Counts, CoinsUIPacketTest,
                         ::testing::Values(PacketCase{10, 11, {4, 4, 2}}, PacketCase{8, 9, {4, 4}},
                                           PacketCase{0, 1, {}}, PacketCase{1, 2, {1}}, PacketCase{5, 6, {4, 1}},
                                           PacketCase{-3, 0, {}},
                                           // Past 120 coins the images stop growing; the packets grow.
                                           PacketCase{250, 121, [] {
                                                          // Twenty packets of 12 and one of 10 make the 250.
                                                          std::vector<int> p(20, 12);
                                                          p.push_back(10);
                                                          return p;
                                                      }()}));

TEST_F(CoinsUITest, ASingleCoinSpringsToAFinitePoint) {
    coins->Spawn(0, Vector3(500.0f, 900.0f, 0.0f));
    ASSERT_EQ(coins->m_coins.size(), 1u);
    Frames(20);
    const Vector3 p = coins->m_coins[0]->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "count 0 divides nothing by zero";
    // Having left the start by more than 50 shows the finite point comes from the flight and not
    // from a coin at rest.
    EXPECT_GT(Vector3::Distance(p, Vector3(100.0f, 200.0f, 0.0f)), 50.0f);
}

TEST_F(CoinsUITest, ANewBurstCleansTheOldOneAndItsLatePackets) {
    // The 100 marks this burst: a late packet of 4 would show up as 104 and could not pass for one
    // of the second burst.
    coins->Spawn(8, Vector3(500.0f, 900.0f, 0.0f), [this](int c) { packets.push_back(100 + c); });
    // Copied because the next Spawn replaces the list; each copied ref turns false once its coin
    // is destroyed.
    std::vector<Ref<GameObject>> first = coins->m_coins;
    Frames(2);
    coins->Spawn(2, Vector3(500.0f, 900.0f, 0.0f), [this](int c) { packets.push_back(c); });
    Frames(1);
    for (const Ref<GameObject>& coin : first) EXPECT_FALSE(coin);
    Fly();
    EXPECT_EQ(packets, std::vector<int>{2}) << "the first burst's packets are dropped";
    coins->Clean();
    Frames(1);
    EXPECT_TRUE(coins->m_coins.empty());
}

}  // namespace
