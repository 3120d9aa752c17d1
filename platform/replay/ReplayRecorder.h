#pragma once
#include "platform/replay/Replay.h"

class Engine;
class EventSystem;
class RemoteSettings;

// Records what comes into a run from outside while it runs: every pointer call the event
// system hears (all pointer input enters there, the window's and the bot's), the screen's
// size, each frame's time and the remote settings' answers. What the run starts from (seed,
// content, store...) the program fills into the Replay itself.
class ReplayRecorder {
public:
    // Starts listening to the engine's event system and remote settings (either may be
    // missing) and notes the screen the run starts on, as frame 0.
    ReplayRecorder(Engine& engine, Replay& replay);
    ~ReplayRecorder();  // stops listening
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Before each frame (FrameLoop::onFrameStart): its time, and the screen when it changed.
    void FrameStarting(const FrameTime& time);
    // After the last frame: the frames stepped and the scene's state fingerprint. Frame
    // times that are the headless clock's own are dropped (the replay makes them again).
    void Finish();

private:
    void NoteScreen(int64_t frame);

    Engine& engine_;
    Replay& replay_;
    EventSystem* events_ = nullptr;
    RemoteSettings* remote_ = nullptr;
};
