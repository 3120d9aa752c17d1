#include "app/BalanceRun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "app/GameApp.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kMaxLineBytes = 1024 * 1024;  // a report line is a few hundred bytes
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);
constexpr auto kLogLineEvery = std::chrono::seconds(5);  // when stderr is not a terminal

volatile std::sig_atomic_t g_stop = 0;
void OnStop(int signal) { g_stop = signal; }

// One seed's run: a child process whose standard output is a pipe to us.
struct SeedRun {
    uint32_t seed = 0;
    pid_t pid = -1;
    int out = -1;  // read end of its standard output
    std::string log;
    std::string pending;             // bytes after the last full line
    std::vector<std::string> lines;  // with the seed
    std::set<int> levelsSeen;        // stored level numbers it has played
    std::set<int> levelsDone;        // the ones it is through with
    bool finished = false;           // exited 0 with every level played
    bool stopped = false;            // asked to end early
    int status = 0;
};

std::string Duration(double seconds) {
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld h %02ld min", total / 3600, total / 60 % 60);
    else if (total >= 60)
        std::snprintf(text, sizeof text, "%ld min %02ld s", total / 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld s", total);
    return text;
}

// The last lines a failed seed wrote to its log.
std::string LogTail(const std::string& path, size_t lines) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    std::string out;
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "  " + all[i] + "\n";
    return out;
}

std::string ExitText(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

class Progress {
public:
    Progress(int total, Clock::time_point start) : total_(total), start_(start), terminal_(isatty(STDERR_FILENO) == 1) {}

    // On a terminal the line is redrawn in place at most four times a second; in a log a new
    // line comes when more levels are done, at most every five seconds.
    void Show(int done, int running, bool force = false) {
        const auto now = Clock::now();
        if (!force && (now - shownAt_ < (terminal_ ? kRedrawEvery : kLogLineEvery) || (!terminal_ && done == shownDone_)))
            return;
        shownAt_ = now;
        shownDone_ = done;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        std::string left = done == 0 ? "time left: estimating"
                                     : "about " + Duration(elapsed * (total_ - done) / done) + " left";
        if (done == total_) left = "done";
        char text[160];
        std::snprintf(text, sizeof text, "balance report: %d of %d levels, %d seed(s) running, %s elapsed, %s", done,
                      total_, running, Duration(elapsed).c_str(), left.c_str());
        if (terminal_)
            std::fprintf(stderr, "\r\033[K%s", text);
        else
            std::fprintf(stderr, "%s\n", text);
        std::fflush(stderr);
        dirty_ = terminal_;
    }
    // Ends the line in place before other output.
    void Break() {
        if (dirty_) std::fputc('\n', stderr);
        dirty_ = false;
    }

private:
    int total_;
    Clock::time_point start_;
    bool terminal_;
    Clock::time_point shownAt_{};
    int shownDone_ = -1;
    bool dirty_ = false;
};

}  // namespace

BalanceRun::BalanceRun(const AppOptions& options, std::string contentDir)
    : options_(options), contentDir_(std::move(contentDir)) {}

int BalanceRun::Run() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "error: the balance report cannot find its own program: %s\n", ec.message().c_str());
        return GameApp::kExitFailure;
    }
    std::string root = (fs::temp_directory_path() / "throngway-report-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::fprintf(stderr, "error: the balance report cannot make a folder under %s\n",
                     fs::temp_directory_path().c_str());
        return GameApp::kExitFailure;
    }
    struct RemoveFolder {
        std::string path;
        ~RemoveFolder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removeRoot{root};

    const int seeds = options_.seeds;
    const uint32_t firstSeed = options_.seed.value_or(1);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = std::min(seeds, options_.jobs > 0 ? options_.jobs : cores);
    const int levels = options_.levels;
    std::vector<SeedRun> runs(static_cast<size_t>(seeds));
    for (int i = 0; i < seeds; ++i) runs[static_cast<size_t>(i)].seed = firstSeed + static_cast<uint32_t>(i);

    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    struct sigaction oldInt {}, oldTerm {};
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    const auto start = Clock::now();
    Progress progress(seeds * levels, start);
    std::string failure;
    int failureStatus = GameApp::kExitFailure;
    size_t nextToStart = 0;
    std::vector<SeedRun*> running;

    auto startSeed = [&](SeedRun& run) {
        const std::string dir = root + "/seed-" + std::to_string(run.seed);
        fs::create_directories(dir, ec);
        run.log = dir + ".log";
        std::vector<std::string> args = {self.string(), "--headless", "--autoplay", "--levels", std::to_string(levels),
                                         "--seed", std::to_string(run.seed), "--content", contentDir_, "--data-dir", dir};
        if (!options_.remoteConfig.empty()) args.insert(args.end(), {"--remote-config", options_.remoteConfig});
        if (options_.dev) args.push_back("--dev");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&files, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, run.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int rc = posix_spawn(&run.pid, self.c_str(), &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        close(pipeEnds[1]);
        if (rc != 0) {
            close(pipeEnds[0]);
            run.pid = -1;
            return false;
        }
        run.out = pipeEnds[0];
        return true;
    };

    // A report line: a JSON object from the bot, given its seed as the first key (the rest as it came).
    auto takeLine = [&](SeedRun& run, const std::string& line) {
        nlohmann::json report;
        std::string problem;
        const size_t open = line.find_first_not_of(" \t");
        if (!JsonReader::Parse(line, report, problem) || !report.is_object() || report.contains("seed")) {
            failure = "seed " + std::to_string(run.seed) + " printed a line that is not a report: " +
                      line.substr(0, 200) + (problem.empty() ? "" : " (" + problem + ")");
            return;
        }
        const std::string rest = line.substr(open + 1);
        const bool empty = rest.find_first_not_of(" \t") == std::string::npos || rest[rest.find_first_not_of(" \t")] == '}';
        run.lines.push_back("{\"seed\": " + std::to_string(run.seed) + (empty ? "" : ", ") + rest);
        // A level is behind the seed once a try of it ends other than lost, or a later level shows.
        const auto level = report.find("level");
        const auto outcome = report.find("outcome");
        if (level == report.end() || !level->is_number_integer()) return;
        const int number = level->get<int>();
        run.levelsSeen.insert(number);
        for (int earlier = 1; earlier < number; ++earlier) run.levelsDone.insert(earlier);
        if (outcome != report.end() && outcome->is_string() && outcome->get<std::string>() != "lost")
            run.levelsDone.insert(number);
    };

    auto levelsDone = [&] {
        int done = 0;
        for (const SeedRun& run : runs) done += run.finished ? levels : std::min(levels, static_cast<int>(run.levelsDone.size()));
        return done;
    };

    while (true) {
        while (failure.empty() && g_stop == 0 && static_cast<int>(running.size()) < jobs &&
               nextToStart < runs.size()) {
            SeedRun& run = runs[nextToStart++];
            if (!startSeed(run)) {
                failure = "seed " + std::to_string(run.seed) + " could not be started";
                break;
            }
            running.push_back(&run);
        }
        if (running.empty()) break;
        if (!failure.empty() || g_stop != 0)
            for (SeedRun* run : running)
                if (!run->stopped) {
                    kill(run->pid, SIGTERM);  // it saves and ends between two frames
                    run->stopped = true;
                }

        std::vector<pollfd> fds;
        for (SeedRun* run : running) fds.push_back({run->out, POLLIN, 0});
        poll(fds.data(), fds.size(), static_cast<int>(kRedrawEvery.count()));
        for (size_t i = 0; i < fds.size(); ++i) {
            SeedRun& run = *running[i];
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[16384];
            const ssize_t n = read(run.out, buffer, sizeof buffer);
            if (n > 0) {
                run.pending.append(buffer, static_cast<size_t>(n));
                for (size_t end; (end = run.pending.find('\n')) != std::string::npos;) {
                    if (failure.empty()) takeLine(run, run.pending.substr(0, end));
                    run.pending.erase(0, end + 1);
                }
                if (run.pending.size() > kMaxLineBytes && failure.empty())
                    failure = "seed " + std::to_string(run.seed) + " printed a line longer than 1 MiB";
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The end of its output: the run is over.
            close(run.out);
            run.out = -1;
            while (waitpid(run.pid, &run.status, 0) < 0 && errno == EINTR) {
            }
            run.pid = -1;
            // A seed asked to stop may still end as a normal run would: it is not finished.
            const bool cleanExit = WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 && run.pending.empty();
            if (cleanExit && !run.stopped && static_cast<int>(run.levelsSeen.size()) >= levels) {
                run.finished = true;
            } else if (cleanExit && !run.stopped && failure.empty()) {
                progress.Break();
                failure = "seed " + std::to_string(run.seed) + " ended having played " + std::to_string(run.levelsSeen.size()) +
                          " of " + std::to_string(levels) + " levels; its last words:\n" + LogTail(run.log, 8);
            } else if (failure.empty() && !run.stopped && g_stop == 0) {
                progress.Break();
                failure = "seed " + std::to_string(run.seed) + " failed (" + ExitText(run.status) + "); its last words:\n" +
                          LogTail(run.log, 8);
                if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == GameApp::kExitBadInput)
                    failureStatus = GameApp::kExitBadInput;
            }
        }
        std::erase_if(running, [](const SeedRun* run) { return run->out < 0; });
        progress.Show(levelsDone(), static_cast<int>(running.size()));
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);

    // The seeds that finished, in seed order, whatever stopped the rest.
    std::string text;
    int finished = 0, tries = 0;
    double gameSeconds = 0;
    for (const SeedRun& run : runs) {
        if (!run.finished) continue;
        ++finished;
        for (const std::string& line : run.lines) {
            text += line + "\n";
            ++tries;
            nlohmann::json r;
            std::string ignored;
            if (JsonReader::Parse(line, r, ignored) && r.contains("game_seconds") && r["game_seconds"].is_number())
                gameSeconds += r["game_seconds"].get<double>();
        }
    }
    if (g_stop == 0 && failure.empty()) progress.Show(levelsDone(), 0, true);
    progress.Break();
    std::string error;
    if (finished > 0 && !AtomicFile::Write(options_.reportPath, text, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return GameApp::kExitFailure;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (g_stop != 0) {
        std::fprintf(stderr, "balance report: stopped by %s; %d of %d seed(s) finished%s\n",
                     g_stop == SIGINT ? "Ctrl+C" : "SIGTERM", finished, seeds,
                     finished > 0 ? (" and written to " + options_.reportPath).c_str() : "");
        return 128 + g_stop;
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "error: balance report: %s", failure.c_str());
        if (failure.back() != '\n') std::fputc('\n', stderr);
        std::fprintf(stderr, "balance report: %d of %d seed(s) finished%s\n", finished, seeds,
                     finished > 0 ? (" and written to " + options_.reportPath).c_str() : "");
        return failureStatus;
    }
    std::fprintf(stderr,
                 "balance report: %d seed(s) x %d level(s), %d tries, %s of game time in %s on %d job(s) "
                 "(%.0f x real time), written to %s\n",
                 seeds, levels, tries, Duration(gameSeconds).c_str(), Duration(wall).c_str(), jobs,
                 wall > 0 ? gameSeconds / wall : 0.0, options_.reportPath.c_str());
    return GameApp::kExitOk;
}
