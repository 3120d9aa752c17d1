// The headless game end to end: the program itself, started as a balance run starts it
// (`throngway --headless --autoplay --levels N --seed S`), the bot playing every level
// template once, pinned to one core. The figure is game seconds played per wall second
// ("x_real_time"). Beside it, in the same run, the program starting and playing one frame:
// the part of the wall time that is start-up (content, sounds, store), and so the play speed
// without it ("x_real_time_play").
//
// The child's log (standard error) carries "N frames, game time T s"; its report lines
// (standard output) are counted, so a run that did not play every level is an error here.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/JsonReader.h"

namespace fs = std::filesystem;

namespace {

// The level templates the game cycles through: the registry's list in the main scene.
int LevelTemplateCount(std::string& error) {
    const std::string path = std::string(THRONGWAY_SOURCE_CONTENT_DIR) + "/scenes/main.json";
    nlohmann::json scene;
    if (!JsonReader::ParseFile(path, scene, error)) return 0;
    int count = 0;
    // The registry sits somewhere in the object tree; look at every component.
    std::vector<const nlohmann::json*> stack{&scene};
    while (!stack.empty()) {
        const nlohmann::json& node = *stack.back();
        stack.pop_back();
        if (node.is_object() && node.value("type", "") == "AssetCointainer" && node.contains("fields") &&
            node["fields"].contains("m_levels") && node["fields"]["m_levels"].is_array())
            count = static_cast<int>(node["fields"]["m_levels"].size());
        if (node.is_structured())
            for (const auto& child : node) stack.push_back(&child);
    }
    if (count == 0) error = path + ": no AssetCointainer with m_levels";
    return count;
}

struct RunResult {
    bool ok = false;
    std::string error;
    double wallSeconds = 0;
    double gameSeconds = 0;
    long frames = 0;
    int reportLines = 0;
};

// "N frames, game time T s" in the log: N and T.
bool ReadFrameLine(const std::string& log, long& frames, double& gameSeconds) {
    const std::string marker = " frames, game time ";
    const size_t at = log.rfind(marker);
    if (at == std::string::npos) return false;
    size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(log[start - 1]))) --start;
    if (start == at) return false;
    frames = std::stol(log.substr(start, at - start));
    char* end = nullptr;
    gameSeconds = std::strtod(log.c_str() + at + marker.size(), &end);
    return end != log.c_str() + at + marker.size();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the program with `args` on one core, waits for it, and reads what it said.
RunResult RunGame(const std::vector<std::string>& args) {
    RunResult result;
    char folderTemplate[] = "/tmp/throngway-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        result.error = "no temporary folder";
        return result;
    }
    const fs::path folder = folderTemplate;
    const fs::path out = folder / "stdout.txt", log = folder / "stderr.txt";
    std::vector<std::string> argv{THRONGWAY_GAME_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--content", THRONGWAY_SOURCE_CONTENT_DIR, "--data-dir", (folder / "data").string()});
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);

    // One core: the lowest this benchmark may run on (choose it with taskset).
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int core = 0;
    while (core < CPU_SETSIZE && !CPU_ISSET(core, &allowed)) ++core;

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        sched_setaffinity(0, sizeof one, &one);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || logFd < 0) _exit(126);
        dup2(outFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        execv(cargs[0], cargs.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        result.error = "the game could not be started";
    } else {
        result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string text = ReadText(log);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            result.error = std::string(THRONGWAY_GAME_EXE) + " ended with status " + std::to_string(status) + ": " +
                           text.substr(text.size() > 400 ? text.size() - 400 : 0);
        } else if (!ReadFrameLine(text, result.frames, result.gameSeconds)) {
            result.error = "the game's log has no frame count";
        } else {
            const std::string report = ReadText(out);
            for (char c : report) result.reportLines += c == '\n';
            result.ok = true;
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return result;
}

void Report(benchmark::State& state, const RunResult& run, double startupSeconds) {
    state.counters["game_seconds"] = run.gameSeconds;
    state.counters["frames"] = static_cast<double>(run.frames);
    state.counters["x_real_time"] = run.gameSeconds / run.wallSeconds;
    if (startupSeconds > 0 && run.wallSeconds > startupSeconds)
        state.counters["x_real_time_play"] = run.gameSeconds / (run.wallSeconds - startupSeconds);
}

double g_startupSeconds = 0;  // from the baseline, which runs first

void BM_GameStartup(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const RunResult run = RunGame({"--headless", "--frames", "1", "--seed", "7"});
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        total += run.wallSeconds;
    }
    g_startupSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameStartup)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BotPlaysAllLevels(benchmark::State& state) {
    std::string error;
    const int levels = LevelTemplateCount(error);
    if (levels == 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    RunResult total;
    for (auto _ : state) {
        const RunResult run = RunGame({"--headless", "--autoplay", "--levels", std::to_string(levels), "--seed", "7"});
        if (!run.ok || run.reportLines != levels) {
            const std::string why = run.ok ? "the bot reported " + std::to_string(run.reportLines) + " of " +
                                                 std::to_string(levels) + " levels"
                                           : run.error;
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        total.wallSeconds += run.wallSeconds;
        total.gameSeconds += run.gameSeconds;
        total.frames += run.frames;
    }
    const double n = static_cast<double>(state.iterations());
    total.wallSeconds /= n;
    total.gameSeconds /= n;
    total.frames = static_cast<long>(static_cast<double>(total.frames) / n);
    state.counters["levels"] = levels;
    Report(state, total, g_startupSeconds);
}
BENCHMARK(BM_BotPlaysAllLevels)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
