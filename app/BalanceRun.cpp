/*
 * Plays the bot over many seeds in child copies of this program and gathers what they print into
 * one report. Run is a single-threaded loop: it starts children up to the job limit, polls their
 * pipes and has Read cut the bytes into lines, which TakeLine checks and stores on the seed. When
 * a pipe ends, Ended reaps the child and decides whether its lines count. A failure or a signal
 * stops new starts and asks the running children to end, yet the loop goes on until each is
 * reaped. Report then writes the finished seeds and picks the exit status.
 */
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

// The number of the signal that came, 0 for none. The handler only stores it; the loop in Run does
// the stopping.
volatile std::sig_atomic_t g_stop = 0;
void OnStop(int signal) { g_stop = signal; }

// Rounds to whole seconds before splitting, so 59.6 gives "1 min 00 s". From an hour up the
// seconds are dropped: 3725 gives "1 h 02 min".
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
    // With 20 lines in the log and 8 wanted this starts at index 12. The comparison keeps the
    // unsigned subtraction from wrapping on a shorter log.
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "  " + all[i] + "\n";
    return out;
}

std::string ExitText(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

// The progress line: on a terminal redrawn in place at most four times a second; in a log a
// new line when more levels are done, at most every five seconds.
class Progress {
public:
    Progress(int total, Clock::time_point start) : total_(total), start_(start), terminal_(isatty(STDERR_FILENO) == 1) {}

    void Show(int done, int running, bool force = false) {
        const auto now = Clock::now();
        if (!force && (now - shownAt_ < (terminal_ ? kRedrawEvery : kLogLineEvery) || (!terminal_ && done == shownDone_)))
            return;
        shownAt_ = now;
        shownDone_ = done;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        // Assumes the rest goes at the average pace so far: 10 of 40 levels in 60 s gives 60 * 30
        // / 10, "about 3 min 00 s left". With none done there is no pace, and the division would
        // be by zero.
        const std::string left = done == total_ ? "done"
                                 : done == 0    ? "time left: estimating"
                                                : "about " + Duration(elapsed * (total_ - done) / done) + " left";
        // On a terminal the prefix goes back to the first column and clears the line, so a shorter
        // text leaves no remains of a longer one.
        std::fprintf(stderr, "%sbalance report: %d of %d levels, %d seed(s) running, %s elapsed, %s%s",
                     terminal_ ? "\r\033[K" : "", done, total_, running, Duration(elapsed).c_str(), left.c_str(),
                     terminal_ ? "" : "\n");
        std::fflush(stderr);
        dirty_ = terminal_;
    }
    // Ends the line drawn in place before other output.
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

struct BalanceRun::Seed {
    uint32_t seed = 0;
    pid_t pid = -1;
    int out = -1;  // the read end of its standard output
    std::string log;
    std::string pending;             // bytes after its last whole line
    std::vector<std::string> lines;  // with the seed
    // A set, because a level can be tried several times but counts once.
    std::set<int> levelsDone;        // stored level numbers it is through with
    double gameSeconds = 0;
    bool finished = false;           // ended well, every level played
    bool stopped = false;            // asked to end early
};

BalanceRun::BalanceRun(const AppOptions& options, std::string contentDir)
    : options_(options), contentDir_(std::move(contentDir)) {}

// folder_ is set only after the folder was made, so a run that never got that far removes nothing.
// The error code keeps a failed removal from throwing out of the destructor.
BalanceRun::~BalanceRun() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

// Spawns the program for one seed, with standard output on a pipe and standard error in a log. On
// true the seed owns a pid and a read end, which Ended releases; on false no child or pipe is left
// over.
bool BalanceRun::Start(Seed& seed) {
    const std::string dir = folder_ + "/seed-" + std::to_string(seed.seed);
    std::error_code ec;
    fs::create_directories(dir, ec);
    seed.log = dir + ".log";
    std::vector<std::string> args = {program_, "--headless", "--autoplay", "--levels", std::to_string(options_.levels),
                                     "--seed", std::to_string(seed.seed), "--content", contentDir_, "--data-dir", dir};
    if (!options_.remoteConfig.empty()) args.insert(args.end(), {"--remote-config", options_.remoteConfig});
    if (options_.dev) args.push_back("--dev");
    // These pointers reach into the strings of args, so args must be complete before this loop and
    // outlive the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    // Close-on-exec keeps a child from inheriting the read ends of other seeds' pipes. The copy
    // made by dup2 does not carry the flag, so its standard output stays open.
    if (ec || pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, seed.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawn(&seed.pid, program_.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // While the parent held a write end, the pipe would never report its end and Ended would not
    // be called.
    close(pipeEnds[1]);
    if (rc != 0) {
        close(pipeEnds[0]);
        seed.pid = -1;
        return false;
    }
    seed.out = pipeEnds[0];
    return true;
}

// Keeps the first failure only. A non-empty failure_ is also what tells Run to stop, so the reason
// must not be empty.
void BalanceRun::Fail(const std::string& why, int status) {
    if (!failure_.empty()) return;
    failure_ = why;
    failureStatus_ = status;
}

// A report line is a JSON object from the bot; it gets its seed as the first key, the rest
// stays as it came.
void BalanceRun::TakeLine(Seed& seed, const std::string& line) {
    nlohmann::json report;
    std::string problem;
    if (!JsonReader::Parse(line, report, problem) || !report.is_object() || report.contains("seed")) {
        Fail("seed " + std::to_string(seed.seed) + " printed a line that is not a report: " + line.substr(0, 200) +
                 (problem.empty() ? "" : " (" + problem + ")"),
             GameApp::kExitFailure);
        return;
    }
    // Splices the text instead of printing the parsed object, which keeps key order and number
    // format. For seed 7, {"level": 3} becomes {"seed": 7, "level": 3} and {} becomes {"seed": 7}.
    const std::string rest = line.substr(line.find('{') + 1);
    const size_t first = rest.find_first_not_of(" \t");
    const bool empty = first == std::string::npos || rest[first] == '}';
    seed.lines.push_back("{\"seed\": " + std::to_string(seed.seed) + (empty ? "" : ", ") + rest);
    if (const auto s = report.find("game_seconds"); s != report.end() && s->is_number()) seed.gameSeconds += s->get<double>();
    // A level is behind the seed once a try of it ends other than lost, or a later level shows.
    const auto level = report.find("level");
    // Such a line stays in the report; it just adds nothing to the progress count.
    if (level == report.end() || !level->is_number_integer()) return;
    const int number = level->get<int>();
    for (int earlier = 1; earlier < number; ++earlier) seed.levelsDone.insert(earlier);
    const auto outcome = report.find("outcome");
    if (outcome != report.end() && outcome->is_string() && outcome->get<std::string>() != "lost")
        seed.levelsDone.insert(number);
}

// Reads once per call: the pipe is blocking, and poll vouches only for the first read. Anything
// left over makes the next poll return at once.
void BalanceRun::Read(Seed& seed) {
    char buffer[16384];
    const ssize_t n = read(seed.out, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
        Ended(seed);
        return;
    }
    seed.pending.append(buffer, static_cast<size_t>(n));
    // A chunk may end in the middle of a line, so the tail waits in pending for the next read.
    // After a failure lines are still consumed but dropped, so a child that is ending cannot hang
    // on a full pipe.
    for (size_t end; (end = seed.pending.find('\n')) != std::string::npos; seed.pending.erase(0, end + 1))
        if (failure_.empty()) TakeLine(seed, seed.pending.substr(0, end));
    if (seed.pending.size() > kMaxLineBytes)
        Fail("seed " + std::to_string(seed.seed) + " printed a line longer than 1 MiB", GameApp::kExitFailure);
}

void BalanceRun::Ended(Seed& seed) {
    close(seed.out);
    seed.out = -1;
    int status = 0;
    // The handlers are set without SA_RESTART, so a signal can interrupt this wait; giving up then
    // would leave the child unreaped.
    while (waitpid(seed.pid, &status, 0) < 0 && errno == EINTR) {
    }
    seed.pid = -1;
    // A headless bot run ends well only once it has played its levels. One asked to stop
    // may still end as a normal run does: it is not finished.
    if (seed.stopped) return;
    // Bytes still pending mean the last line was cut off, so even exit 0 is then a failure.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && seed.pending.empty()) {
        seed.finished = true;
        return;
    }
    Fail("seed " + std::to_string(seed.seed) + " failed (" + ExitText(status) + "); its last words:\n" +
             LogTail(seed.log, 8),
         WIFEXITED(status) && WEXITSTATUS(status) == GameApp::kExitBadInput ? GameApp::kExitBadInput
                                                                           : GameApp::kExitFailure);
}

// The cap keeps an unfinished seed from counting more levels than were asked for, which would push
// the total past 100%.
int BalanceRun::LevelsDone() const {
    int done = 0;
    for (const auto& seed : seeds_)
        done += seed->finished ? options_.levels : std::min(options_.levels, static_cast<int>(seed->levelsDone.size()));
    return done;
}

int BalanceRun::Run() {
    std::error_code ec;
    program_ = fs::read_symlink("/proc/self/exe", ec).string();
    std::string folder = (fs::temp_directory_path() / "throngway-report-XXXXXX").string();
    // mkdtemp replaces the X's in place, so folder holds the real name afterwards.
    if (ec || !mkdtemp(folder.data())) {
        std::fprintf(stderr, "error: the balance report cannot start: %s\n",
                     ec ? ("its program is not found: " + ec.message()).c_str() : "no folder for its seeds");
        return GameApp::kExitFailure;
    }
    folder_ = folder;
    // With --seed 5 and --seeds 3 the seeds are 5, 6 and 7.
    const uint32_t first = options_.seed.value_or(1);
    for (int i = 0; i < options_.seeds; ++i) {
        seeds_.push_back(std::make_unique<Seed>());
        seeds_.back()->seed = first + static_cast<uint32_t>(i);
    }
    // hardware_concurrency may return 0 when the count is unknown.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs_ = std::min(options_.seeds, options_.jobs > 0 ? options_.jobs : cores);

    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    struct sigaction oldInt {}, oldTerm {};
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    const auto start = Clock::now();
    Progress progress(options_.seeds * options_.levels, start);
    size_t next = 0;
    std::vector<Seed*> running;
    while (true) {
        const bool stopping = !failure_.empty() || g_stop != 0;
        while (!stopping && static_cast<int>(running.size()) < jobs_ && next < seeds_.size()) {
            Seed& seed = *seeds_[next++];
            if (!Start(seed)) {
                Fail("seed " + std::to_string(seed.seed) + " could not be started", GameApp::kExitFailure);
                break;
            }
            running.push_back(&seed);
        }
        if (running.empty()) break;
        // The flags are read again here, since a start may have failed just above. Each child is
        // signalled once: GameApp resets its handler on the first SIGTERM, so a second would kill
        // it before it saves.
        for (Seed* seed : running)
            if ((!failure_.empty() || g_stop != 0) && !seed->stopped) {
                kill(seed->pid, SIGTERM);  // it saves and ends between two frames
                seed->stopped = true;
            }

        std::vector<pollfd> fds;
        for (Seed* seed : running) fds.push_back({seed->out, POLLIN, 0});
        // The timeout keeps the elapsed time moving and g_stop noticed while the children are
        // silent. Entry i of fds belongs to running[i], so running must not change until the reads
        // are over.
        poll(fds.data(), fds.size(), static_cast<int>(kRedrawEvery.count()));
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) Read(*running[i]);
        std::erase_if(running, [](const Seed* seed) { return seed->out < 0; });
        if (!failure_.empty()) progress.Break();
        progress.Show(LevelsDone(), static_cast<int>(running.size()));
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    if (g_stop == 0 && failure_.empty()) progress.Show(LevelsDone(), 0, true);
    progress.Break();
    return Report(std::chrono::duration<double>(Clock::now() - start).count());
}

int BalanceRun::Report(double wallSeconds) {
    // The seeds that finished, in seed order, whatever stopped the rest.
    std::string text;
    int finished = 0, tries = 0;
    double gameSeconds = 0;
    for (const auto& seed : seeds_) {
        if (!seed->finished) continue;
        ++finished;
        tries += static_cast<int>(seed->lines.size());
        gameSeconds += seed->gameSeconds;
        for (const std::string& line : seed->lines) text += line + "\n";
    }
    std::string error;
    // With no finished seed the report file is left as it was.
    if (finished > 0 && !AtomicFile::Write(options_.reportPath, text, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return GameApp::kExitFailure;
    }
    const std::string written = finished > 0 ? " and written to " + options_.reportPath : "";
    // The signal goes before the failure: Ctrl+C at a terminal reaches the children too, and one
    // that ends from it before it is marked stopped is recorded as failed.
    if (g_stop != 0) {
        std::fprintf(stderr, "balance report: stopped by %s; %d of %d seed(s) finished%s\n",
                     g_stop == SIGINT ? "Ctrl+C" : "SIGTERM", finished, options_.seeds, written.c_str());
        return 128 + g_stop;
    }
    if (!failure_.empty()) {
        // A reason that ends with a log tail already has its newline.
        std::fprintf(stderr, "error: balance report: %s%s", failure_.c_str(), failure_.back() == '\n' ? "" : "\n");
        std::fprintf(stderr, "balance report: %d of %d seed(s) finished%s\n", finished, options_.seeds, written.c_str());
        return failureStatus_;
    }
    std::fprintf(stderr,
                 "balance report: %d seed(s) x %d level(s), %d tries, %s of game time in %s on %d job(s) "
                 "(%.0f x real time), written to %s\n",
                 options_.seeds, options_.levels, tries, Duration(gameSeconds).c_str(), Duration(wallSeconds).c_str(),
                 jobs_, wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0, options_.reportPath.c_str());
    return GameApp::kExitOk;
}
