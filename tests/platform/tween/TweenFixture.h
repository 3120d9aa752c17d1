#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

// A fresh engine with a tween manager, stepped headless at 60 frames a second.
class TweenFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    TweenFixture() {
        Debug::SetConsoleOutput(false);
        engine.AddSubsystem(std::make_unique<TweenManager>());
    }
    ~TweenFixture() override { Debug::SetConsoleOutput(true); }

    // `frame` counts the frames run so far and is already the running frame's number while
    // a frame's callbacks run.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            engine.Step(kFrame, frame * kFrame);
        }
    }

    Transform* Make(const Vector3& localPosition = Vector3::zero, Transform* parent = nullptr) {
        Transform* t = GameObject::Create("tweened")->transform();
        if (parent) t->SetParent(parent, false);
        t->SetLocalPosition(localPosition);
        return t;
    }

    // A callback that notes its name and the frame it fired in.
    std::function<void()> Note(const std::string& name) {
        return [this, name] { log.push_back(name + "@" + std::to_string(frame)); };
    }

    Engine engine;
    int frame = 0;
    std::vector<std::string> log;
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
