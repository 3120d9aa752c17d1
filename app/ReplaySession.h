#pragma once
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"

class Engine;
class FrameLoop;

// The program's side of --record and --replay. A recording keeps what the run starts from
// (seed, options, content fingerprint, saved progress, cached remote settings, the date and
// time) and, through ReplayRecorder, what comes in while it runs. A replay is refused
// before anything plays unless the file is whole and was made by this very program on this
// very content; it then runs on a data folder of its own holding the recorded progress
// (the player's own is never touched), with the recorded seed and options, and checks that
// it ends where the recorded run ended.
//
// Frame times: a headless run steps a fixed 1/60 s, which the replay steps again; a run in
// a window steps by the wall clock, so each frame's delta and real clock are recorded and
// the replay steps by exactly those (in a window, at their pace). The trusted clock of both
// reads the recorded start time plus the run's real clock, so dates and timers agree too.
class ReplaySession {
public:
    // --replay: reads and checks the file, makes the data folder and sets `options` (seed,
    // options, data folder, window size) as recorded. Null with `error` when refused.
    static std::unique_ptr<ReplaySession> OpenReplay(const std::string& version, AppOptions& options,
                                                     std::string& error);
    // --record: checks that the file can be written and fingerprints the content.
    static std::unique_ptr<ReplaySession> StartRecording(const std::string& version, const AppOptions& options,
                                                         uint32_t seed, std::string& error);
    ~ReplaySession();

    bool replaying() const { return replaying_; }
    // The trusted clock for the run: the start time plus the engine's real clock.
    TrustedClock::Source Clock(Engine& engine) const;

    // Once the renderer, the UI and the progress services run, before anything else can
    // write to the store: the recording notes the saved progress in `dataDir` and starts
    // listening; the replay starts its player and cuts the window's pointer off. False with
    // `error` when the replay cannot be played here (a window of another size than the
    // recorded screen).
    bool Attach(Engine& engine, const std::string& dataDir, std::string& error);
    // Hands the loop its frame times (replay) and hears them (recording).
    void Hook(FrameLoop& loop);
    // The loop may go on (a replay stops once it parts from the recording).
    bool playing() const { return !player_ || player_->problem().empty(); }

    // After the loop: writes the recording, or compares the replay's end with the recorded
    // one (unless the player stopped it early: closed the window, Ctrl+C). True when that
    // went well; `message` says what happened either way.
    bool Finish(bool stoppedByPlayer, std::string& message);

private:
    ReplaySession() = default;

    bool replaying_ = false;
    std::string path_;
    std::string dataFolder_;  // the replay's own, removed at the end
    Replay replay_;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::unique_ptr<ReplayPlayer> player_;
};
