// The hull with a table by direction must answer exactly as Bullet's own hull: the same
// support point for every direction, and so the same simulation, bit for bit.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/DirectionTableHullShape.h"

namespace {

constexpr float kPi = 3.14159265f;

// A globe of `segments` x `rings`, as the engine's sphere model is made (the coin's glow).
std::vector<Vector3> Globe(int segments, int rings, float radius) {
    std::vector<Vector3> out;
    for (int a = 0; a <= rings; ++a)
        for (int s = 0; s < segments; ++s) {
            if ((a == 0 || a == rings) && s > 0) continue;
            const float theta = kPi * a / rings, phi = 2 * kPi * s / segments;
            out.push_back({radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta), radius * std::sin(theta) * std::sin(phi)});
        }
    return out;
}

// A flat disc: two rims of `segments` (a coin).
std::vector<Vector3> Disc(int segments, float radius, float thickness) {
    std::vector<Vector3> out;
    for (float y : {-thickness / 2, thickness / 2})
        for (int s = 0; s < segments; ++s)
            out.push_back({radius * std::cos(2 * kPi * s / segments), y, radius * std::sin(2 * kPi * s / segments)});
    return out;
}

// A box with every face gridded: many corners on one plane, and exact ties.
std::vector<Vector3> GriddedBox() {
    std::vector<Vector3> out;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            for (int z = -2; z <= 2; ++z)
                if (std::abs(x) == 2 || std::abs(y) == 2 || std::abs(z) == 2) out.push_back({x * 0.25f, y * 0.5f, z * 0.125f});
    return out;
}

std::vector<Vector3> Scatter(int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Vector3> out(static_cast<size_t>(count));
    for (Vector3& p : out) p = {u(rng), u(rng) * 0.3f, u(rng) * 2.0f};
    return out;
}

struct HullCase {
    const char* name;
    std::vector<Vector3> corners;
};
void PrintTo(const HullCase& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<btConvexHullShape> PlainHull(const std::vector<Vector3>& corners, const Vector3& scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vector3& c : corners) {
        const Vector3 p = Vector3::Scale(c, scale);
        hull->addPoint(btVector3(p.x, p.y, p.z), false);
    }
    hull->recalcLocalAabb();
    return hull;
}

bool Identical(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(float)) == 0; }
bool Identical(const btTransform& a, const btTransform& b) {
    for (int row = 0; row < 3; ++row)
        if (!Identical(a.getBasis()[row], b.getBasis()[row])) return false;
    return Identical(a.getOrigin(), b.getOrigin());
}

class DirectionTableHullTest : public ::testing::TestWithParam<HullCase> {};

TEST_P(DirectionTableHullTest, EverySupportPointIsBulletsOwn) {
    const std::vector<Vector3> scales{{1, 1, 1}, {0.287f, 0.287f, 0.287f}, {2.5f, 0.4f, 1.3f}, {-1, 1, 0.5f}, {1, 0, 1}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (const Vector3& scale : scales) {
        SCOPED_TRACE(std::to_string(scale.x) + " " + std::to_string(scale.y) + " " + std::to_string(scale.z));
        DirectionTableHullShape table(GetParam().corners, scale);
        const auto plain = PlainHull(GetParam().corners, scale);
        ASSERT_EQ(table.getNumPoints(), plain->getNumPoints());
        int wrong = 0;
        for (int i = 0; i < 4000; ++i) {
            btVector3 d(u(rng), u(rng), u(rng));
            if (i % 4 == 1) d[i % 3] = 0.0f;             // along a face of the cube of cells
            if (i % 8 == 3) d = btVector3(0, 0, 0), d[i % 3] = i % 16 < 8 ? 1.0f : -1.0f;  // along an axis
            if (i % 16 == 5) d *= 1e-6f;                 // short
            if (i % 16 == 9) d[i % 3] *= 1e-15f;         // nearly along a face of the cube
            if (i % 16 == 11) d[(i + 1) % 3] *= 1e-30f;  // a component below what products keep normal
            if (i == 7) d = btVector3(0, 0, 0);          // none at all
            const btVector3 got = table.localGetSupportVertexWithoutMarginNonVirtual(d);
            const btVector3 want = plain->localGetSupportVertexWithoutMarginNonVirtual(d);
            if (!Identical(got, want) && ++wrong <= 3)
                ADD_FAILURE() << "direction (" << d.x() << ", " << d.y() << ", " << d.z() << "): (" << got.x() << ", " << got.y()
                              << ", " << got.z() << ") instead of (" << want.x() << ", " << want.y() << ", " << want.z() << ")";
        }
        EXPECT_EQ(wrong, 0);
        // The box Bullet keeps for the broadphase is the plain hull's too.
        btVector3 minA, maxA, minB, maxB;
        table.getAabb(btTransform::getIdentity(), minA, maxA);
        plain->getAabb(btTransform::getIdentity(), minB, maxB);
        EXPECT_TRUE(Identical(minA, minB) && Identical(maxA, maxB));
    }
}

INSTANTIATE_TEST_SUITE_P(Hulls, DirectionTableHullTest,
                         ::testing::Values(HullCase{"globe", Globe(16, 10, 0.5f)}, HullCase{"coin", Disc(24, 0.4f, 0.05f)},
                                           HullCase{"gridded_box", GriddedBox()}, HullCase{"scatter", Scatter(200, 3)},
                                           HullCase{"too_few_for_a_table", Scatter(9, 4)}),
                         [](const ::testing::TestParamInfo<HullCase>& info) { return std::string(info.param.name); });

// Globes, coins and boxes of gridded faces dropped in a heap onto a floor: every body ends
// where it ends with Bullet's own hull, to the bit.
std::vector<btTransform> DropHeap(bool tables) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    btBoxShape floorShape(btVector3(20, 0.5f, 20));
    btRigidBody floor(0.0f, nullptr, &floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&floor);
    const std::vector<std::vector<Vector3>> kinds{Globe(16, 10, 0.5f), Disc(24, 0.4f, 0.05f), GriddedBox()};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < 18; ++i) {
        const Vector3 scale = Vector3::one * (0.8f + 0.05f * static_cast<float>(i % 5));
        const std::vector<Vector3>& corners = kinds[static_cast<size_t>(i) % kinds.size()];
        btConvexHullShape* hull = tables ? new DirectionTableHullShape(corners, scale) : PlainHull(corners, scale).release();
        hull->setMargin(0.01f);
        shapes.emplace_back(hull);
        btVector3 inertia;
        hull->calculateLocalInertia(1.0f, inertia);
        auto body = std::make_unique<btRigidBody>(1.0f, nullptr, hull, inertia);
        body->setWorldTransform(btTransform(btQuaternion(0.3f * i, 0.2f, 0.1f * i), btVector3(0.3f * (i % 3), 1.0f + 0.9f * i, 0.2f * (i % 4))));
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }
    for (int step = 0; step < 300; ++step) world.stepSimulation(0.02f, 0);
    std::vector<btTransform> out;
    for (auto& b : bodies) {
        out.push_back(b->getWorldTransform());
        world.removeRigidBody(b.get());
    }
    world.removeRigidBody(&floor);
    return out;
}

TEST(DirectionTableHullSimulationTest, AHeapOfHullsSettlesExactlyAsWithBulletsOwnHulls) {
    const std::vector<btTransform> plain = DropHeap(false);
    const std::vector<btTransform> tabled = DropHeap(true);
    ASSERT_EQ(plain.size(), tabled.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Identical(plain[i], tabled[i]));
        // Each fell and was stopped by the floor or the heap: contacts were really compared.
        EXPECT_LT(plain[i].getOrigin().y(), 1.0f + 0.9f * static_cast<float>(i) - 0.5f);
        EXPECT_GT(plain[i].getOrigin().y(), -0.1f);
    }
}

}  // namespace
