#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/Effect.h"
#include "effects/EffectProc.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "tests/platform/EngineFixture.h"

// Everything here sits in its own namespace: other test folders have helpers of these names.
namespace effects_test {

// What a Probe saw: the frames it started and died in, and its progress in every Update.
struct ProbeRecord {
    int startFrame = -1;
    float startTime = -1.0f;
    int endFrame = -1;  // the frame its runner dropped it in
    float endTime = -1.0f;
    std::vector<float> coeffs;
};

// A plain effect (a pause) that reports to a record the test keeps; the record outlives it.
class Probe : public Effect {
public:
    Probe(std::shared_ptr<ProbeRecord> record, float fxTime, bool next) : Effect(fxTime, next), rec(std::move(record)) {}
    ~Probe() override {
        rec->endFrame = Time::frameCount();
        rec->endTime = Time::time();
    }
    void onStart() override {
        rec->startFrame = Time::frameCount();
        rec->startTime = Time::time();
    }
    void Update() override { rec->coeffs.push_back(GetCoeff()); }

private:
    std::shared_ptr<ProbeRecord> rec;
};

class EffectTest : public EngineTest {
protected:
    GameObject* Make(const std::string& name = "fx", GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // Queues a probe on go's runner and hands back its record.
    std::shared_ptr<ProbeRecord> AddProbe(GameObject* go, float fxTime, bool next = false) {
        auto rec = std::make_shared<ProbeRecord>();
        EffectProc::GetProc(go)->AddEffect(std::make_unique<Probe>(rec, fxTime, next));
        return rec;
    }
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same rotation, within a twentieth of a degree.
inline void ExpectSameRotation(const Quaternion& actual, const Vector3& expectedEuler) {
    EXPECT_LT(Quaternion::Angle(actual, Quaternion::Euler(expectedEuler)), 0.05f)
        << "euler " << actual.eulerAngles().x << ", " << actual.eulerAngles().y << ", " << actual.eulerAngles().z;
}

}  // namespace effects_test
