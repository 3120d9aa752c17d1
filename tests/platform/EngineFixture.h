/*
 * Gives each test an engine of its own and a frame loop that the test moves on by calling Frames,
 * with console output off while the fixture lives.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/time/CoroutineScheduler.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/InvokeScheduler.h"
#include "platform/time/Time.h"

// A fresh engine per test, stepped on the headless clock.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : loop(engine) { Debug::SetConsoleOutput(false); }
    ~EngineTest() override { Debug::SetConsoleOutput(true); }
    void Frames(int n) { loop.StepHeadless(n); }

    Engine engine;
    // Declared after the engine it is built on, so it is destroyed first.
    FrameLoop loop;
};
