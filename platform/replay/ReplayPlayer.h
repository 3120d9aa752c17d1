#pragma once
#include <cstdint>
#include <string>

#include "platform/replay/Replay.h"

class Engine;
class EventSystem;
class RemoteSettings;

// Plays a recording into a run of the same program from the same start: it stands in for
// everything outside. Before each frame it hands in what came from outside before that
// frame in the recorded run (pointer input, the screen, the remote settings' answer of that
// frame) and gives the loop the recorded frame time. The pointer calls the game made itself
// (the bot) the game makes again: each is checked against the recording, and the first one
// that differs stops the replay with where and how the runs parted.
class ReplayPlayer {
public:
    // Attach before the scene loads: the screen the recording started on is set at once
    // (headless), or checked against the window's.
    ReplayPlayer(Engine& engine, const Replay& replay);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // FrameLoop::frameTimes: the recorded time of the next frame; false after the last one
    // or once the replay has parted from the recording.
    bool NextFrameTime(FrameTime& time);
    // FrameLoop::onFrameStart: what came in from outside before this frame.
    void FrameStarting(const FrameTime& time);
    // After the loop: hands in what came after the last frame, then compares the end with the
    // recording (frames, the game's own pointer calls, the state fingerprint). True when they
    // all match; otherwise problem() says what differs.
    bool Finish();

    // Empty while the replay follows the recording.
    const std::string& problem() const { return problem_; }
    int64_t framesPlayed() const;
    uint64_t state() const { return state_; }

private:
    void Diverged(const std::string& what);
    // The game's own calls of the frames before `frame` must all have come.
    void CheckGameCalls(int64_t frame);
    void HandIn(int64_t frame);
    void Screen(int64_t frame);
    void Heard(const PointerInput& input);
    std::string Describe(const PointerInput& input) const;

    Engine& engine_;
    const Replay& replay_;
    EventSystem* events_ = nullptr;
    RemoteSettings* remote_ = nullptr;
    size_t nextOutside_ = 0;  // indexes into replay_.pointer
    size_t nextByGame_ = 0;
    size_t nextScreen_ = 0;
    size_t nextAnswer_ = 0;
    size_t nextTime_ = 0;
    double fixedRealtime_ = 0;
    bool handingIn_ = false;
    uint64_t state_ = 0;
    std::string problem_;
};
