/*
 * Carries a run from command line to verdict, either recording it or playing a recording back,
 * with one Replay as the state both directions share. OpenReplay fills that Replay from the file
 * and turns it into options and a temporary data folder; StartRecording fills its fixed part, and
 * Attach adds the saved progress once the engine runs. After that Attach makes either a recorder
 * or a player, and Hook and Finish act on whichever exists. The calls must therefore come in the
 * order open or start, Attach, Hook, the loop, Finish.
 */
#include "app/ReplaySession.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/render/GameWindow.h"
#include "platform/render/RenderSystem.h"
#include "platform/replay/ReplayFile.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/RemoteSettings.h"
#include "platform/time/FrameLoop.h"

namespace fs = std::filesystem;

namespace {

// The options that shape a run, as the recording keeps them.
constexpr const char* kAutoplay = "autoplay";
constexpr const char* kLevels = "levels";
constexpr const char* kDev = "dev";
constexpr const char* kWindow = "window";
constexpr const char* kHeadless = "headless";  // for the reader: a replay is shown the way it is asked for

// Writes the two exact spellings that ReadYesNo accepts, so the pair must change together.
std::string YesNo(bool value) { return value ? "yes" : "no"; }

// Reads strictly: "Yes", "1" or a missing key is an error, not a false. `out` is written only on
// success.
bool ReadYesNo(const std::map<std::string, std::string>& options, const char* key, bool& out, std::string& error) {
    auto it = options.find(key);
    if (it == options.end() || (it->second != "yes" && it->second != "no")) {
        error = std::string("option \"") + key + "\" is missing or not yes/no";
        return false;
    }
    out = it->second == "yes";
    return true;
}

// A missing option reads as empty text, so both end in the same error. "012" gives 12, while "-1"
// is refused because a sign is not a digit.
bool ReadLevels(const std::map<std::string, std::string>& options, int& out, std::string& error) {
    auto it = options.find(kLevels);
    const std::string text = it == options.end() ? std::string() : it->second;
    int value = 0;
    bool digits = !text.empty() && text.size() <= 9;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
    }
    if (!digits) {
        error = "option \"levels\" is missing or not a whole number";
        return false;
    }
    out = value;
    return true;
}

// What the player's data folder holds that the run reads: the store and the cached answer.
bool WriteDataFolder(const std::string& folder, const Replay& replay, std::string& error) {
    {
        // The inner block ends the store's life before the function returns, so this handle is
        // gone when the run opens the folder for itself.
        auto store = KeyValueStore::Open(folder, error);
        if (!store) return false;
        for (const KeyValueStore::Entry& e : replay.store) {
            if (const int* i = std::get_if<int>(&e.value)) store->SetInt(e.key, *i);
            else if (const float* f = std::get_if<float>(&e.value)) store->SetFloat(e.key, *f);
            else store->SetString(e.key, std::get<std::string>(e.value));
        }
        // Checked because a replay on half-written progress would start from another state than
        // the recorded run.
        if (!store->Save()) {
            error = "the recorded progress cannot be written to '" + folder + "'";
            return false;
        }
    }
    // No recorded answer means no file, so the replay finds the cache absent just as the recording
    // noted it.
    if (replay.remoteCache &&
        !AtomicFile::Write((fs::path(folder) / RemoteSettings::kCacheFileName).string(), *replay.remoteCache, error))
        return false;
    return true;
}

}  // namespace

// The checks run from the file itself to what surrounds it: readable, same program, same content,
// usable options, a first screen. Only then is a folder made on disk. `options` is assigned in the
// last step, so a refusal at any point leaves the caller's options as they were.
std::unique_ptr<ReplaySession> ReplaySession::OpenReplay(const std::string& version, AppOptions& options,
                                                         std::string& error) {
    std::unique_ptr<ReplaySession> session(new ReplaySession);
    session->replaying_ = true;
    session->path_ = options.replayPath;
    Replay& r = session->replay_;
    const std::string refused = "replay refused: ";
    if (!ReplayFile::Read(options.replayPath, r, error)) {
        error = refused + error;
        return nullptr;
    }
    const std::string file = "'" + options.replayPath + "'";
    if (r.program != version) {
        error = refused + file + " was recorded by " + r.program + "; this is " + version +
                ", which may play it differently";
        return nullptr;
    }
    ContentFingerprint now;
    if (!ContentFingerprint::Of(options.contentDir, now, error)) {
        error = refused + error;
        return nullptr;
    }
    // Names at most five differences to keep the message short: with seven, five are listed,
    // followed by "and 2 more".
    if (const std::vector<std::string> changes = r.content.Differences(now); !changes.empty()) {
        std::string list;
        for (size_t i = 0; i < changes.size() && i < 5; ++i) list += (i ? ", " : "") + changes[i];
        if (changes.size() > 5) list += " and " + std::to_string(changes.size() - 5) + " more";
        error = refused + "the content in '" + options.contentDir + "' is not the content " + file +
                " was recorded with: " + list;
        return nullptr;
    }
    AppOptions recorded = options;
    std::string problem;
    // The chain stops at the first failure, so `problem` describes that one. When it is still
    // empty, the three readers succeeded and only the window option can be missing.
    if (!ReadYesNo(r.options, kAutoplay, recorded.autoplay, problem) || !ReadYesNo(r.options, kDev, recorded.dev, problem) ||
        !ReadLevels(r.options, recorded.levels, problem) || !r.options.count(kWindow)) {
        error = refused + file + ": " + (problem.empty() ? "option \"window\" is missing" : problem);
        return nullptr;
    }
    // The size of this first screen is used below for a headless replay, so the list must be known
    // not to be empty before front() is read there.
    if (r.screens.empty() || r.screens.front().frame != 0) {
        error = refused + file + ": the screen the run started on is missing";
        return nullptr;
    }
    recorded.seed = r.seed;
    // Drops a remote settings source given on this command line; the replay gets the recorded
    // cached answer through its data folder.
    recorded.remoteConfig.clear();
    recorded.frames = -1;  // the recording says how many
    // Headless, the screen is simply the recorded one; a window opens as the recorded one did.
    recorded.windowSize = options.headless ? std::to_string(r.screens.front().width) + "x" +
                                                 std::to_string(r.screens.front().height)
                                           : r.options.at(kWindow);

    // mkdtemp replaces the six X in place, so `folder` must be a writable string and holds the
    // real, unique name afterwards.
    std::string folder = (fs::temp_directory_path() / "throngway-replay-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        error = refused + "no folder for its data can be made under " + fs::temp_directory_path().string();
        return nullptr;
    }
    // Noted before anything is written into it: if WriteDataFolder fails, destroying the session
    // still removes the folder.
    session->dataFolder_ = folder;
    if (!WriteDataFolder(folder, r, error)) {
        error = refused + error;
        return nullptr;
    }
    recorded.dataDir = folder;
    options = recorded;
    return session;
}

// Fills in what is known before the engine exists: program, seed, options, content and start time.
// The store and the cached answer follow in Attach, and the file is written only by Finish.
std::unique_ptr<ReplaySession> ReplaySession::StartRecording(const std::string& version, const AppOptions& options,
                                                             uint32_t seed, std::string& error) {
    // Refused before the run rather than lost after it.
    const fs::path target = fs::absolute(options.recordPath);
    std::error_code ec;
    // The absolute path gives a bare file name a parent folder to test. The error_code overloads
    // turn a failed lookup into false instead of an exception, so it ends in the refusal below.
    if (fs::is_directory(target, ec) || !fs::is_directory(target.parent_path(), ec) ||
        access(target.parent_path().c_str(), W_OK) != 0) {
        error = "cannot record to '" + options.recordPath + "': " +
                (fs::is_directory(target, ec) ? "it is a folder" : "its folder does not exist or cannot be written");
        return nullptr;
    }
    std::unique_ptr<ReplaySession> session(new ReplaySession);
    session->path_ = options.recordPath;
    Replay& r = session->replay_;
    if (!ContentFingerprint::Of(options.contentDir, r.content, error)) return nullptr;
    r.program = version;
    r.seed = seed;
    r.options = {{kAutoplay, YesNo(options.autoplay)},
                 {kLevels, std::to_string(options.levels)},
                 {kDev, YesNo(options.dev)},
                 {kWindow, options.windowSize},
                 {kHeadless, YesNo(options.headless)}};
    // Taken once here; Clock counts on from this value in the recorded run and in its replay
    // alike.
    r.startTime = TrustedClock::DeviceNow();
    return session;
}

// The recorder and player go first, as both were built on replay_. Only a replay sets dataFolder_,
// so a recording removes nothing, and the error_code keeps a failed removal from throwing out of
// the destructor.
ReplaySession::~ReplaySession() {
    recorder_.reset();
    player_.reset();
    std::error_code ec;
    if (!dataFolder_.empty()) fs::remove_all(dataFolder_, ec);
}

// The source copies the start time but refers to the engine, so it may outlive the session but not
// the engine. Elapsed time is cut to whole milliseconds: 1.2349 s adds 1234.
TrustedClock::Source ReplaySession::Clock(Engine& engine) const {
    return [start = replay_.startTime, &engine] {
        TrustedClock::Reading now = start;
        now.utc += std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::duration<double>(engine.clock().realtimeSinceStartup));
        return now;
    };
}

bool ReplaySession::Attach(Engine& engine, const std::string& dataDir, std::string& error) {
    if (!replaying_) {
        if (auto* store = engine.GetSubsystem<KeyValueStore>()) replay_.store = store->Entries();
        // The cached answer as the remote settings read it at the start; absent or unusable is the same to them.
        std::string cache, ignored;
        // A failed read leaves remoteCache unset and is no error for the recording.
        if (JsonReader::ReadFile((fs::path(dataDir) / RemoteSettings::kCacheFileName).string(), cache, ignored,
                                 RemoteSettings::kMaxAnswerBytes))
            replay_.remoteCache = std::move(cache);
        recorder_ = std::make_unique<ReplayRecorder>(engine, replay_);
        return true;
    }
    auto* render = engine.GetSubsystem<RenderSystem>();
    if (render && render->window()) render->window()->onPointer = nullptr;  // the recording has the input
    player_ = std::make_unique<ReplayPlayer>(engine, replay_);
    // The player can find a problem as soon as it is built. It is kept even then, so playing() is
    // false as well.
    if (!player_->problem().empty()) {
        error = "replay refused: " + player_->problem() + ": replay it headless (--headless)";
        return false;
    }
    return true;
}

// Does nothing before Attach, which makes the recorder or player tested here. The callbacks go
// through these pointers, and Finish clears them, so the loop must not run again with these hooks
// after Finish.
void ReplaySession::Hook(FrameLoop& loop) {
    if (recorder_) loop.onFrameStart = [this](const FrameTime& t) { recorder_->FrameStarting(t); };
    if (player_) {
        loop.frameTimes = [this](FrameTime& t) { return player_->NextFrameTime(t); };
        loop.onFrameStart = [this](const FrameTime& t) { player_->FrameStarting(t); };
    }
}

// On a failed write `message` carries the writer's error. With neither recorder nor player, as on
// a second call, it returns true and leaves `message` alone.
bool ReplaySession::Finish(bool stoppedByPlayer, std::string& message) {
    if (recorder_) {
        recorder_->Finish();
        recorder_.reset();
        if (!ReplayFile::Write(path_, replay_, message)) return false;
        message = "recorded " + std::to_string(replay_.frames) + " frames to '" + path_ + "'";
        return true;
    }
    if (!player_) return true;
    // A stop at frame 40 of 600 is reported without a comparison. A stop after the last frame, or
    // once the replay has already parted from the recording, still goes through the comparison
    // below.
    if (stoppedByPlayer && player_->problem().empty() && player_->framesPlayed() < replay_.frames) {
        message = "replay of '" + path_ + "' stopped after frame " + std::to_string(player_->framesPlayed()) + " of " +
                  std::to_string(replay_.frames) + "; nothing compared";
        player_.reset();
        return true;
    }
    // Finish comes before state() and problem() are read for the message, and the player is
    // released only after both.
    const bool same = player_->Finish();
    message = same ? "replay of '" + path_ + "': " + std::to_string(replay_.frames) + " frames as recorded, state " +
                         ReplayFile::Hex(player_->state()) + " as recorded"
                   : "replay of '" + path_ + "' parted from the recording: " + player_->problem();
    player_.reset();
    return same;
}
