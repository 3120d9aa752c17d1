/*
 * Fills a Replay while the engine runs: callbacks append pointer calls and remote answers as they
 * happen, and FrameStarting adds each frame's time and any screen change. Entries carry frame
 * numbers by which ReplayPlayer later finds the moment to play or check them. Finish completes the
 * record once the last frame is done.
 */
#include "platform/replay/ReplayRecorder.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneHash.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

ReplayRecorder::ReplayRecorder(Engine& engine, Replay& replay) : engine_(engine), replay_(replay) {
    if (auto* ui = engine_.GetSubsystem<UiSystem>()) events_ = &ui->eventSystem();
    remote_ = engine_.GetSubsystem<RemoteSettings>();
    if (events_) {
        events_->onPointerInput = [this](const PointerInput& input) {
            // During a frame the game itself calls (the bot); between frames the input is the window's.
            const bool byGame = engine_.steppingFrame();
            // Input between frames belongs to the frame it precedes: with frameCount 41 a window's
            // call is filed under 42, and so is a call the game makes while frame 42 steps.
            const int64_t frame = engine_.clock().frameCount + (byGame ? 0 : 1);
            replay_.pointer.push_back({frame, byGame, input});
        };
    }
    if (remote_) {
        remote_->onAnswer = [this](const RemoteSettings::FetchResult& answer) {
            replay_.remoteAnswers.push_back({engine_.clock().frameCount, answer});
        };
    }
    replay_.fixedClock = false;
    NoteScreen(0);
}

// Both callbacks capture this, so neither may outlive the recorder.
ReplayRecorder::~ReplayRecorder() {
    if (events_) events_->onPointerInput = nullptr;
    if (remote_) remote_->onAnswer = nullptr;
}

void ReplayRecorder::NoteScreen(int64_t frame) {
    const auto* ui = engine_.GetSubsystem<UiSystem>();
    if (!ui) return;
    const Replay::Screen now{frame, ui->screenWidth(), ui->screenHeight(), ui->screenDpi()};
    const bool same = !replay_.screens.empty() && replay_.screens.back().width == now.width &&
                      replay_.screens.back().height == now.height && replay_.screens.back().dpi == now.dpi;
    if (!same) replay_.screens.push_back(now);
}

void ReplayRecorder::FrameStarting(const FrameTime& time) {
    replay_.frameTimes.push_back(time);
    // The clock has not yet advanced to the starting frame, hence the one added.
    NoteScreen(engine_.clock().frameCount + 1);
}

void ReplayRecorder::Finish() {
    replay_.frames = engine_.clock().frameCount;
    replay_.state = SceneStateHash(engine_.scene());
    // The headless clock: 1/60 s a frame, its real clock the running sum, as FrameLoop adds it.
    bool fixed = static_cast<int64_t>(replay_.frameTimes.size()) == replay_.frames;
    double realtime = 0;
    for (const FrameTime& t : replay_.frameTimes) {
        realtime += FrameLoop::kHeadlessDelta;
        // One frame that is off by the smallest rounding keeps the whole list. The sum grows
        // before the comparison, so the first frame's real time must be one delta, not zero.
        fixed = fixed && t.deltaSeconds == FrameLoop::kHeadlessDelta && t.realtimeSeconds == realtime;
    }
    replay_.fixedClock = fixed;
    if (fixed) replay_.frameTimes.clear();
}
