/*
 * Feeds a recorded run back into the engine through separate forward-moving indexes, one for each
 * kind of recorded entry. For each frame NextFrameTime checks the frames already done and supplies
 * the clock, then FrameStarting hands in what came from outside, and pointer calls made while the
 * frame steps come back through Heard for comparison. All checks report to Diverged, and once
 * problem_ is set no more times are given and no more pointer input is handed in. Finish must come
 * after the loop, because it plays the input behind the last frame before it hashes the scene.
 */
#include "platform/replay/ReplayPlayer.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/SceneHash.h"
#include "platform/render/RenderSystem.h"
#include "platform/replay/ReplayFile.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

namespace {
const char* KindText(PointerInput::Kind kind) {
    switch (kind) {
        case PointerInput::Kind::Down: return "pointer down";
        case PointerInput::Kind::Move: return "pointer move";
        case PointerInput::Kind::Up: return "pointer up";
        case PointerInput::Kind::Cancel: return "pointer cancel";
    }
    return "pointer call";
}
}  // namespace

// The engine and the replay are held by reference and must outlive the player. Without a UiSystem
// events_ stays null, and recorded pointer entries are then passed over.
ReplayPlayer::ReplayPlayer(Engine& engine, const Replay& replay) : engine_(engine), replay_(replay) {
    if (auto* ui = engine_.GetSubsystem<UiSystem>()) events_ = &ui->eventSystem();
    remote_ = engine_.GetSubsystem<RemoteSettings>();
    if (events_) events_->onPointerInput = [this](const PointerInput& input) { Heard(input); };
    Screen(0);
}

ReplayPlayer::~ReplayPlayer() {
    // The callback captures this, so it must be gone before the player is.
    if (events_) events_->onPointerInput = nullptr;
}

int64_t ReplayPlayer::framesPlayed() const { return engine_.clock().frameCount; }

void ReplayPlayer::Diverged(const std::string& what) {
    // Only the first difference is kept, since later ones may merely follow from it.
    if (problem_.empty()) problem_ = what;
}

std::string ReplayPlayer::Describe(const PointerInput& input) const {
    if (input.kind == PointerInput::Kind::Cancel) return KindText(input.kind);
    char text[96];
    // Nine significant digits tell any two float values apart, so two positions that compare
    // unequal do not print alike.
    std::snprintf(text, sizeof text, "%s at (%.9g, %.9g)", KindText(input.kind), static_cast<double>(input.position.x),
                  static_cast<double>(input.position.y));
    return text + (input.pointerId != 0 ? " of pointer " + std::to_string(input.pointerId) : std::string());
}

bool ReplayPlayer::NextFrameTime(FrameTime& time) {
    // Frames up to frameCount are complete here. With frameCount 41, a game call recorded for
    // frame 41 and still unmatched can no longer come.
    CheckGameCalls(engine_.clock().frameCount + 1);
    if (!problem_.empty() || static_cast<int64_t>(nextTime_) >= replay_.frames) return false;
    if (replay_.fixedClock) {
        // A running sum and a product can round differently, and the time has to equal the
        // recorded one exactly.
        fixedRealtime_ += FrameLoop::kHeadlessDelta;  // summed as the headless loop sums it
        time = {FrameLoop::kHeadlessDelta, fixedRealtime_};
    } else {
        // Needs one recorded time for each of the replay's frames; the index is checked against
        // frames, not against the list.
        time = replay_.frameTimes[nextTime_];
    }
    ++nextTime_;
    return true;
}

void ReplayPlayer::Heard(const PointerInput& input) {
    // Its own hand-ins pass here too; and in a replay nothing else comes from outside.
    if (handingIn_ || !engine_.steppingFrame() || !problem_.empty()) return;
    // While a frame steps, frameCount is already that frame's own number, as the recorder files
    // it.
    const int64_t frame = engine_.clock().frameCount;
    while (nextByGame_ < replay_.pointer.size() && !replay_.pointer[nextByGame_].byGame) ++nextByGame_;
    if (nextByGame_ == replay_.pointer.size()) {
        Diverged("frame " + std::to_string(frame) + ": the game made a " + Describe(input) +
                 " that the recording does not have");
        return;
    }
    const Replay::Pointer& recorded = replay_.pointer[nextByGame_++];
    // The match is exact in frame, kind, position and pointer, and in the order of the game's
    // calls.
    if (recorded.frame != frame || !(recorded.input == input))
        Diverged("frame " + std::to_string(frame) + ": the game made a " + Describe(input) + " where the recording has a " +
                 Describe(recorded.input) + " in frame " + std::to_string(recorded.frame));
}

void ReplayPlayer::CheckGameCalls(int64_t frame) {
    while (nextByGame_ < replay_.pointer.size() && !replay_.pointer[nextByGame_].byGame) ++nextByGame_;
    // Entries are recorded in frame order, so looking at the first unmatched one is enough.
    if (nextByGame_ < replay_.pointer.size() && replay_.pointer[nextByGame_].frame < frame) {
        const Replay::Pointer& missing = replay_.pointer[nextByGame_];
        Diverged("frame " + std::to_string(missing.frame) + ": the recording has a " + Describe(missing.input) +
                 " that the game did not make");
    }
}

void ReplayPlayer::HandIn(int64_t frame) {
    if (!problem_.empty()) return;
    // The calls below reach Heard through the same callback; the flag keeps them from being
    // compared with the game's own.
    handingIn_ = true;
    // This index passes over the game's entries too, independently of nextByGame_.
    for (; nextOutside_ < replay_.pointer.size() && replay_.pointer[nextOutside_].frame <= frame; ++nextOutside_) {
        const Replay::Pointer& p = replay_.pointer[nextOutside_];
        if (p.byGame || !events_) continue;
        switch (p.input.kind) {
            case PointerInput::Kind::Down: events_->PointerDown(p.input.position, p.input.pointerId); break;
            case PointerInput::Kind::Move: events_->PointerMove(p.input.position, p.input.pointerId); break;
            case PointerInput::Kind::Up: events_->PointerUp(p.input.position, p.input.pointerId); break;
            case PointerInput::Kind::Cancel: events_->CancelPointer(); break;
        }
    }
    handingIn_ = false;
}

void ReplayPlayer::Screen(int64_t frame) {
    auto* ui = engine_.GetSubsystem<UiSystem>();
    if (!ui) return;
    const auto* render = engine_.GetSubsystem<RenderSystem>();
    const bool window = render && render->window();
    bool changed = false;
    // When several sizes are due at once, only the last one counts.
    while (nextScreen_ < replay_.screens.size() && replay_.screens[nextScreen_].frame <= frame) {
        ++nextScreen_;
        changed = true;
    }
    // No size is due yet, and the index below would wrap around.
    if (nextScreen_ == 0) return;
    const Replay::Screen& s = replay_.screens[nextScreen_ - 1];
    // Checked at every frame, so a window resized in mid-run is noticed even when the recording
    // has no change there.
    if (window) {
        // A window has the size it has: it must show what was recorded.
        if (ui->screenWidth() != s.width || ui->screenHeight() != s.height)
            Diverged("at frame " + std::to_string(frame) + " the window is " + std::to_string(ui->screenWidth()) + " x " +
                     std::to_string(ui->screenHeight()) + " pixels; the run was recorded on " + std::to_string(s.width) +
                     " x " + std::to_string(s.height));
        return;
    }
    if (!changed) return;
    if (auto* rs = engine_.GetSubsystem<RenderSystem>()) rs->SetScreenSize(s.width, s.height);
    ui->SetScreen(s.width, s.height, s.dpi);
}

void ReplayPlayer::FrameStarting(const FrameTime&) {
    const int64_t frame = engine_.clock().frameCount + 1;
    // Pointer input goes in before the screen changes, in the order the recorder notes them.
    HandIn(frame);
    Screen(frame);
    // An answer recorded while frameCount was 12 is delivered just before frame 12 steps; one
    // recorded at 0 comes before frame 1.
    for (; nextAnswer_ < replay_.remoteAnswers.size() && replay_.remoteAnswers[nextAnswer_].frame <= frame; ++nextAnswer_)
        if (remote_) remote_->Deliver(replay_.remoteAnswers[nextAnswer_].answer);
}

bool ReplayPlayer::Finish() {
    const int64_t frames = framesPlayed();
    if (frames == replay_.frames) {
        // Input that came after the last frame is filed under the next number: in a run of 600
        // frames, under 601. It may change the scene, so it goes in before the hash.
        CheckGameCalls(frames + 1);
        HandIn(frames + 1);
    }
    // Taken even after a divergence, so state() describes the scene as the run left it.
    state_ = SceneStateHash(engine_.scene());
    if (!problem_.empty()) return false;
    if (frames != replay_.frames) {
        Diverged("the run ended after frame " + std::to_string(frames) + "; the recorded one after frame " +
                 std::to_string(replay_.frames));
        return false;
    }
    if (state_ != replay_.state) {
        Diverged("after frame " + std::to_string(frames) + " the state fingerprint is " + ReplayFile::Hex(state_) +
                 "; the recorded run ended with " + ReplayFile::Hex(replay_.state));
        return false;
    }
    return true;
}
