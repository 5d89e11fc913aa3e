// ListenerBench.cpp: what a listener pays for the player, against the
// players a Linux user would pick instead, on the same files: the whole
// VellPlayer program as a user starts it, against audacious (`audacious -H`
// headless, its window otherwise) and mpg123.
//
// Every program plays through SDL audio with SDL's disk driver, which paces
// the output in real time and writes it to a pipe that this bench reads
// (audacious through its SDL output plug-in); mpg123, which has no SDL
// output here, writes raw samples to a pipe that this bench drains at the
// real-time rate. Windows are shown on an Xvfb server of the bench's own.
//
// What is measured, per workload:
// - CPU per second of real-time playback (MP3 CBR 320 kbit/s and VBR, Ogg
//   Vorbis q5, WAV), headless, and of the first MP3 with the window shown;
// - idle CPU per second with the frame shown and nothing playing, for a
//   returning user (a home and a recent list from an earlier run, which
//   played two files and was ended as a logout ends it), and headless;
// - resident memory while playing (window and headless) and with a
//   10,000-entry list;
// - the time from start to the first audible (non-zero) sample on the device,
//   and to the first painted content of the window (the first time the
//   bench's black screen shows a window's pixels);
// - the time from the request to end (SIGTERM, which each program takes as
//   its own Quit: ours ends as Exit without question does) to the end of the
//   process, with the window shown and a five-track list playing.
// CPU is the sum of the run times of the process's threads (the kernel's
// scheduler statistics, to the nanosecond) between two samples taken after
// a warm-up; wake-ups are its threads' context switches in that window.
//
// Real-time runs last as long as their audio whatever the machine does, so
// the entries of one round run side by side rather than one after the other
// (the order in which they start alternates between rounds): they see the
// same load at the same moments, which pairs them more closely than
// neighbouring runs would. Each ratio is taken per round; its minimum and
// median over the rounds are printed (PairedRuns.h), and a target is judged
// on the median. The machine's load average is printed with each workload.
//
// Targets: playback CPU headless at most 1.2x the desktop player's (the aim
// is 1.0) with at most 40 wake-ups a second, playback CPU and idle CPU with
// the window at or below its (ratio <= 1.0), resident memory while playing
// with the window at most 1.2x its and with the 10,000-entry list at most
// its, the first sound within 0.25 s, the first paint no later than its, the exit
// within 0.3 s.
//
// Usage: bench_listener [work folder, default a folder under /tmp]
//                       [seconds measured per run, default 60] [rounds, default 5]
//                       [workloads, comma-separated, default all:
//                        play,window,idle,list,paint,sound,exit]
//        (the child mode --seed HOME is for the bench itself)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "../common/BenchSupport.h"
#include "../common/PairedRuns.h"
#include "VellCore.h"
#include "registry/Registry.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void SleepUntil(Clock::time_point t) { std::this_thread::sleep_until(t); }

std::string LoadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

// The thread run time (ns) and context switches of a process, from its
// live threads.
struct Account {
    double cpuSeconds = 0;
    long switches = 0;
};

Account AccountOf(pid_t pid) {
    Account a;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    if (!d) return a;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string t = tasks + "/" + e->d_name;
        std::ifstream sched(t + "/schedstat");
        unsigned long long ns = 0;
        if (sched >> ns) a.cpuSeconds += (double)ns * 1e-9;
        std::ifstream status(t + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                a.switches += std::atol(line.c_str() + line.find(':') + 1);
        }
    }
    closedir(d);
    return a;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// A program as one entry of a workload starts it.
struct Launch {
    std::string label;
    std::vector<std::string> argv;
    std::vector<std::string> env;            // added to the bench's environment; @RUN@ is the run's folder
    std::function<void(const std::string&)> prepare;  // run before each start, with the run's folder
    bool sdlSound = false;                   // plays through SDL's disk driver into the run's pipe
    bool plays = false;                      // a run that hears nothing failed
    int pacedPipeBytesPerSecond = 0;         // standard output drained at this rate (mpg123)
};

// One running entry: its process and the reader of its sound pipe.
class Running {
public:
    Running(const Launch& l, const std::string& folder) : launch_(l) {
        bench::Run("rm -rf '" + folder + "'; mkdir -p '" + folder + "'");
        if (l.prepare) l.prepare(folder);
        pipe_ = folder + "/sound";
        const bool usePipe = l.sdlSound || l.pacedPipeBytesPerSecond;
        if (usePipe) mkfifo(pipe_.c_str(), 0600);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        for (std::string e : l.env) {
            if (size_t at = e.find("@RUN@"); at != std::string::npos) e.replace(at, 5, folder);
            env.push_back(e);
        }
        if (l.sdlSound) {
            env.push_back("SDL_AUDIODRIVER=disk");
            env.push_back("SDL_DISKAUDIOFILE=" + pipe_);
        }
        std::vector<char*> envp, argv;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = l.argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The pipe is opened before the program starts, so a writer never waits for us.
        if (usePipe) fd_ = open(pipe_.c_str(), O_RDONLY | O_NONBLOCK);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (l.pacedPipeBytesPerSecond)
            posix_spawn_file_actions_addopen(&actions, 1, pipe_.c_str(), O_WRONLY, 0);
        else
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (folder + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        start_ = Clock::now();
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (fd_ >= 0) reader_ = std::thread([this] { Read(); });
    }

    ~Running() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) close(fd_);
    }

    // Still running (a process that ended is reaped here, so it no longer counts).
    bool Alive() {
        if (pid_ <= 0) return false;
        int status;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
        pid_ = -1;
        return false;
    }
    pid_t Pid() const { return pid_; }
    // Seconds from the start to the first non-zero sample; < 0 while none came.
    double FirstSound() const { return firstSound_.load(); }
    long long BytesHeard() const { return bytes_.load(); }

private:
    void Read() {
        std::vector<char> buf(1 << 16);
        const int pace = launch_.pacedPipeBytesPerSecond;
        const int chunk = pace ? 4096 : (int)buf.size();
        long long paced = 0;
        Clock::time_point pacedFrom{};
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            if (pace) {
                if (paced == 0) pacedFrom = Clock::now();
                SleepUntil(pacedFrom + std::chrono::microseconds(paced * 1000000 / pace));
            }
            const ssize_t n = read(fd_, buf.data(), (size_t)chunk);
            if (n <= 0) {
                if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // no writer yet, or gone
                continue;
            }
            if (firstSound_.load() < 0)
                for (ssize_t i = 0; i < n; ++i)
                    if (buf[(size_t)i]) {
                        firstSound_ = Since(start_);
                        break;
                    }
            bytes_ += n;
            paced += n;
        }
    }

    const Launch& launch_;
    std::string pipe_;
    int fd_ = -1;
    pid_t pid_ = -1;
    Clock::time_point start_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<double> firstSound_{-1};
    std::atomic<long long> bytes_{0};
};

// What one entry cost in one round.
struct Sample {
    double cpuMsPerSecond = 0;
    double wakeupsPerSecond = 0;
    double residentMb = 0;
    double firstSound = -1;
    bool ok = false;
};

// Runs the entries side by side for `rounds` rounds: a warm-up of `warmup`
// seconds, then `window` seconds measured. samples[entry][round].
std::vector<std::vector<Sample>> RunRounds(const std::vector<Launch>& entries, const std::string& work, int rounds,
                                           double warmup, double window) {
    std::vector<std::vector<Sample>> samples(entries.size());
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<Running>> running(entries.size());
        for (size_t k = 0; k < entries.size(); ++k) {
            const size_t i = round % 2 ? entries.size() - 1 - k : k;
            running[i] = std::make_unique<Running>(entries[i], work + "/run" + std::to_string(i));
        }
        const Clock::time_point started = Clock::now();
        SleepUntil(started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(warmup)));
        std::vector<Account> before(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) before[i] = AccountOf(running[i]->Pid());
        const Clock::time_point from = Clock::now();
        SleepUntil(from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(window)));
        const double measured = Since(from);
        for (size_t i = 0; i < entries.size(); ++i) {
            Sample s;
            const Account after = AccountOf(running[i]->Pid());
            s.ok = running[i]->Alive();
            s.cpuMsPerSecond = (after.cpuSeconds - before[i].cpuSeconds) * 1000 / measured;
            s.wakeupsPerSecond = (double)(after.switches - before[i].switches) / measured;
            s.residentMb = ResidentKb(running[i]->Pid()) / 1024.0;
            s.firstSound = running[i]->FirstSound();
            if (!s.ok) std::fprintf(stderr, "bench: %s ended early (round %d)\n", entries[i].label.c_str(), round);
            if (entries[i].plays && running[i]->BytesHeard() == 0) {
                std::fprintf(stderr, "bench: %s played nothing (round %d)\n", entries[i].label.c_str(), round);
                s.ok = false;
            }
            samples[i].push_back(s);
        }
    }
    return samples;
}

template <class F>
std::vector<double> Values(const std::vector<Sample>& runs, F f) {
    std::vector<double> v;
    for (const Sample& s : runs)
        if (s.ok) v.push_back(f(s));
    return v;
}

// Prints a line per entry: median CPU, wake-ups and resident memory.
void PrintEntries(const std::vector<Launch>& entries, const std::vector<std::vector<Sample>>& samples) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& r = samples[i];
        std::printf("  %-46s %7.3f ms CPU per s  %7.1f wake-ups per s  %6.1f MB resident  (%zu of %zu runs)\n",
                    entries[i].label.c_str(), bench::MedianOf(Values(r, [](const Sample& s) { return s.cpuMsPerSecond; })),
                    bench::MedianOf(Values(r, [](const Sample& s) { return s.wakeupsPerSecond; })),
                    bench::MedianOf(Values(r, [](const Sample& s) { return s.residentMb; })),
                    Values(r, [](const Sample&) { return 0.0; }).size(), r.size());
    }
}

// Per-round ratio a / b of one figure: "x min, x median" and the verdict
// against target (0: recorded only).
template <class F>
void PrintRatio(const std::vector<Launch>& entries, const std::vector<std::vector<Sample>>& samples, size_t a,
                size_t b, const char* what, F f, double target) {
    std::vector<double> ratios;
    for (size_t r = 0; r < samples[a].size() && r < samples[b].size(); ++r)
        if (samples[a][r].ok && samples[b][r].ok && f(samples[b][r]) > 0)
            ratios.push_back(f(samples[a][r]) / f(samples[b][r]));
    const std::string label = std::string(what) + ": " + entries[a].label + " / " + entries[b].label;
    if (ratios.empty()) {
        std::printf("  %-78s no ratio\n", label.c_str());
        return;
    }
    const double median = bench::MedianOf(ratios);
    std::printf("  %-78s x%.3f min  x%.3f median", label.c_str(), *std::min_element(ratios.begin(), ratios.end()),
                median);
    if (target > 0) std::printf("   target <= x%.2f: %s", target, bench::Verdict(median, target));
    std::printf("\n");
}

double Cpu(const Sample& s) { return s.cpuMsPerSecond; }
double Memory(const Sample& s) { return s.residentMb; }

// The child mode: a registry of a player that has run before (no start-up
// questions, no wizard, no tray icon), in HOME.
int Seed(const char* home) {
    setenv("VELL_HOME", home, 1);
    const char16_t* settings = u"Software\\Vell\\VellPlayer\\Settings";
    const bool ok = vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"FirstStart", 333) &&
                    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"RunChgWiz", 0) &&
                    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"ShowTray", 0);
    return ok ? 0 : 1;
}

// A home of a returning user, made from the seeded one: the player plays
// the files headless until it publishes that it plays, then ends on SIGTERM
// as at a logout, keeping its settings, its position and its recent list.
bool MakeReturningHome(const std::string& player, const std::string& seeded, const std::string& home,
                       const std::vector<std::string>& files) {
    if (bench::Run("rm -rf '" + home + "' && cp -r '" + seeded + "' '" + home + "'") != 0) return false;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const char* e : {"VELL_DISPLAY=headless", "VELL_AUDIO=null"}) env.push_back(e);
    env.push_back("VELL_HOME=" + home);
    std::vector<std::string> args{player};
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return false;
    // The registry of that home, read from here.
    setenv("VELL_HOME", home.c_str(), 1);
    bool playing = false;
    for (const Clock::time_point start = Clock::now(); !playing && Since(start) < 20;) {
        DWORD state = 0;
        playing = vell::RegReadDWord(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Remote", u"StatePlaying", state) &&
                  state == 1;
        if (!playing) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    unsetenv("VELL_HOME");
    kill(pid, SIGTERM);
    int status = 0;
    for (const Clock::time_point end = Clock::now(); waitpid(pid, &status, WNOHANG) == 0;) {
        if (Since(end) > 20) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return playing && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An Xvfb server of the bench's own; DISPLAY for the windowed entries.
class Xvfb {
public:
    Xvfb() {
        if (!bench::OnPath("Xvfb")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: a server that resets when its last client leaves writes
        // its number to the closed pipe again, and dies of it.
        std::vector<std::string> args{"Xvfb", "-displayfd", fd,  "-screen", "0",   "1280x1024x24",
                                      "-br",  "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        char buf[32] = {};
        const ssize_t n = pid_ > 0 ? read(fds[0], buf, sizeof buf - 1) : 0;  // the display number, once it is up
        close(fds[0]);
        if (n > 0) display_ = ":" + std::to_string(std::atoi(buf));
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The screen of the bench's Xvfb as this bench sees it, through libX11
// loaded by name: the first painted content is the first time anything but
// the black root shows.
class ScreenWatch {
public:
    explicit ScreenWatch(const std::string& display) {
        lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        Resolve("XOpenDisplay", open_);
        Resolve("XCloseDisplay", close_);
        Resolve("XGetImage", getImage_);
        if (!open_ || !close_ || !getImage_ || !(dpy_ = open_(display.c_str()))) {
            std::fprintf(stderr, "bench: cannot open the display %s (%s)\n", display.c_str(), dlerror());
            return;
        }
        root_ = DefaultRootWindow(dpy_);
        width_ = DisplayWidth(dpy_, DefaultScreen(dpy_));
        height_ = DisplayHeight(dpy_, DefaultScreen(dpy_));
    }
    ~ScreenWatch() {
        if (dpy_) close_(dpy_);
        if (lib_) dlclose(lib_);
    }
    bool Ok() const { return dpy_ != nullptr; }
    // Pixels that are not black.
    long Painted() {
        XImage* img = getImage_(dpy_, root_, 0, 0, (unsigned)width_, (unsigned)height_, AllPlanes, ZPixmap);
        if (!img) return 0;
        long n = 0;
        for (int y = 0; y < img->height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(img->data + (size_t)y * (size_t)img->bytes_per_line);
            for (int x = 0; x < img->width; ++x) n += (row[x] & 0xFFFFFF) != 0;
        }
        XDestroyImage(img);  // the image's own function
        return n;
    }

private:
    template <class F>
    void Resolve(const char* name, F& out) {
        void* p = dlsym(lib_, name);
        std::memcpy(&out, &p, sizeof out);  // a function's address from dlsym
    }

    void* lib_ = nullptr;
    Display* (*open_)(const char*) = nullptr;
    int (*close_)(Display*) = nullptr;
    XImage* (*getImage_)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    Display* dpy_ = nullptr;
    Window root_ = 0;
    int width_ = 0, height_ = 0;
};

// Seconds from the start to the first painted content of the program's
// window (< 0: none within ten seconds); the program is ended afterwards and
// the screen is black again when this returns.
double FirstPaint(const Launch& l, const std::string& folder, ScreenWatch& screen) {
    constexpr long kPainted = 1000;  // pixels: a window's content, not a stray cursor
    double at = -1;
    {
        Running run(l, folder);
        const Clock::time_point start = Clock::now();
        while (Since(start) < 10) {
            if (screen.Painted() >= kPainted) {
                at = Since(start);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const Clock::time_point gone = Clock::now();
    while (screen.Painted() > 0 && Since(gone) < 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return at;
}

// Seconds from SIGTERM to the end of the process, after it played for
// `playFor` seconds (-1: it ended before, -2: it did not end within ten seconds).
double TimeToExit(const Launch& l, const std::string& folder, double playFor) {
    Running run(l, folder);
    SleepUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(playFor)));
    if (!run.Alive()) return -1;
    const Clock::time_point asked = Clock::now();
    kill(run.Pid(), SIGTERM);
    while (run.Alive()) {
        if (Since(asked) > 10) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Since(asked);
}

struct Files {
    std::string mp3, vbr, ogg, wav, list;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--seed") return Seed(argv[2]);
    signal(SIGPIPE, SIG_IGN);
    const std::string self = bench::SelfPath();
    const std::string bin = self.substr(0, self.rfind('/') + 1);
    const std::string work = bench::WorkFolder(argc, argv, "/tmp/vell_bench_listener");
    const double window = argc >= 3 ? std::max(2.0, std::atof(argv[2])) : bench::Sized(60, 2);
    const int rounds = bench::Smoke() ? 1 : std::max(argc >= 4 ? std::atoi(argv[3]) : 5, bench::PairedRuns::kMinRounds);
    const std::string only = argc >= 5 ? std::string(",") + argv[4] + "," : std::string();
    auto wanted = [&](const char* w) { return only.empty() || only.find(std::string(",") + w + ",") != std::string::npos; };
    const double warmup = 3;
    const int seconds = (int)(warmup + window) + 10;  // every file outlasts its run

    // The music: tones and noise, as files a user has.
    Files f;
    const std::string tag = std::to_string(seconds);
    const std::string tone = work + "/music" + tag + ".wav";
    f.wav = tone;
    f.mp3 = work + "/cbr320-" + tag + ".mp3";
    f.vbr = work + "/vbr-" + tag + ".mp3";
    f.ogg = work + "/q5-" + tag + ".ogg";
    f.list = work + "/list10000.m3u";
    if (!bench::Exists(tone))
        bench::Run("sox -n -r 44100 -c 2 -b 16 '" + tone + "' synth " + tag +
                   " sine 220 sine 330 sine 1250 pinknoise vol 0.3 2>/dev/null");
    if (!bench::Exists(f.mp3)) bench::Run("lame --quiet -b 320 '" + tone + "' '" + f.mp3 + "'");
    if (!bench::Exists(f.vbr)) bench::Run("lame --quiet -V 2 '" + tone + "' '" + f.vbr + "'");
    if (!bench::Exists(f.ogg)) bench::Run("oggenc -Q -q 5 -o '" + f.ogg + "' '" + tone + "'");
    if (!bench::Exists(f.list)) {
        // Ten thousand entries: links to the MP3 under their own names.
        bench::Run("mkdir -p '" + work + "/list' && cd '" + work + "/list' && for i in $(seq -w 1 10000); do ln -sf '" +
                   f.mp3 + "' track$i.mp3; done");
        bench::Run("cd '" + work + "/list' && { echo '#EXTM3U'; for i in $(seq -w 1 10000); do echo \"$PWD/track$i.mp3\"; done; } > '" +
                   f.list + "'");
    }
    for (const std::string& p : {f.mp3, f.vbr, f.ogg, f.list})
        if (!bench::Exists(p)) {
            std::fprintf(stderr, "could not make %s (sox, lame and oggenc are needed)\n", p.c_str());
            return 1;
        }

    // The player: its own per-user folder per run, seeded as after a first start.
    const std::string player = bin + "VellPlayer";
    const std::string seeded = work + "/seeded-home";
    if (bench::Run("rm -rf '" + seeded + "' && mkdir -p '" + seeded + "' && '" + self + "' --seed '" + seeded + "'") != 0) {
        std::fprintf(stderr, "could not seed the player's registry\n");
        return 1;
    }
    auto ours = [&](const std::string& label, const std::string& display, const std::vector<std::string>& files,
                    const std::string& home) {
        Launch l;
        l.label = label;
        l.argv = {player};
        for (const std::string& file : files) l.argv.push_back(file);
        l.env = {"VELL_AUDIO=sdl", "VELL_DISPLAY=" + std::string(display.empty() ? "headless" : "sdl"),
                 "DISPLAY=" + display, "SDL_VIDEODRIVER=x11"};
        l.prepare = [home](const std::string& folder) { bench::Run("cp -r '" + home + "' '" + folder + "/home'"); };
        l.env.push_back("VELL_HOME=@RUN@/home");
        l.sdlSound = true;
        l.plays = !files.empty();
        return l;
    };

    // audacious with its SDL output plug-in chosen, from a configuration made once.
    const bool haveAudacious = bench::OnPath("audacious");
    const std::string audConfig = work + "/audacious-config";
    if (haveAudacious && !bench::Exists(audConfig + "/audacious/plugin-registry")) {
        bench::Run("mkdir -p '" + audConfig + "' && XDG_CONFIG_HOME='" + audConfig +
                   "' timeout 10 audacious -H -q /dev/null >/dev/null 2>&1");
        bench::Run("cd '" + audConfig + "/audacious' && awk '/^[a-z]+ \\//{cur=$1\" \"$2} /^enabled /{ if (cur ~ /^output /) "
                   "{ $0 = \"enabled \" (cur ~ /sdlout/ ? 1 : 0) } } {print}' plugin-registry > r && mv r plugin-registry");
    }
    auto audacious = [&](const std::string& label, const std::string& display, const std::vector<std::string>& files) {
        Launch l;
        l.label = label;
        l.argv = {"audacious"};
        if (display.empty()) l.argv.push_back("-H");
        for (const std::string& file : files) l.argv.push_back(file);
        l.env = {"XDG_CONFIG_HOME=@RUN@/config", "DISPLAY=" + display};
        l.prepare = [audConfig](const std::string& folder) {
            bench::Run("mkdir -p '" + folder + "/config/audacious' && cp '" + audConfig +
                       "/audacious/plugin-registry' '" + folder + "/config/audacious/'");
        };
        l.sdlSound = true;
        l.plays = !files.empty();
        return l;
    };
    auto mpg123 = [&](const std::string& file) {
        Launch l;
        l.label = "mpg123 -s (paced pipe)";
        l.argv = {"mpg123", "-q", "-s", file};
        l.pacedPipeBytesPerSecond = 44100 * 4;
        l.plays = true;
        return l;
    };

    Xvfb xvfb;
    const std::string display = xvfb.Display();
    if (!haveAudacious) std::printf("audacious is not installed (apt-get install audacious): its comparisons are skipped\n");
    if (!bench::OnPath("mpg123")) std::printf("mpg123 is not installed (apt-get install mpg123): its comparisons are skipped\n");
    if (display.empty()) std::printf("Xvfb is not installed (apt-get install xvfb): the window workloads are skipped\n");
    std::printf("what a listener pays: whole programs side by side, %.0f s measured after %.0f s, medians of %d rounds\n",
                window, warmup, rounds);

    // Runs a workload and prints it; entries[0] is ours.
    auto workload = [&](const char* title, std::vector<Launch> entries, auto report) {
        std::printf("%s (load %s):\n", title, LoadAverage().c_str());
        std::fflush(stdout);
        const auto samples = RunRounds(entries, work, rounds, warmup, window);
        PrintEntries(entries, samples);
        report(entries, samples);
        std::fflush(stdout);
    };

    if (wanted("play")) {
        struct {
            const char* name;
            std::string file;
        } sources[] = {{"MP3 CBR 320 kbit/s", f.mp3}, {"MP3 VBR -V 2", f.vbr}, {"Ogg Vorbis q5", f.ogg}, {"WAV", f.wav}};
        for (auto& s : sources) {
            std::vector<Launch> e{ours("VellPlayer headless", "", {s.file}, seeded)};
            if (haveAudacious) e.push_back(audacious("audacious -H", "", {s.file}));
            const bool mp3 = s.file.size() > 4 && s.file.substr(s.file.size() - 4) == ".mp3";
            if (mp3 && bench::OnPath("mpg123")) e.push_back(mpg123(s.file));
            workload((std::string("playing ") + s.name + " through SDL audio, headless").c_str(), e,
                     [&](const auto& entries, const auto& samples) {
                         const double wakeups = bench::MedianOf(Values(samples[0], [](const Sample& x) { return x.wakeupsPerSecond; }));
                         std::printf("  %-78s %6.1f per s   target <= 40: %s\n", ("wake-ups: " + entries[0].label).c_str(),
                                     wakeups, bench::Verdict(wakeups, 40.0));
                         for (size_t peer = 1; peer < entries.size(); ++peer)
                             PrintRatio(entries, samples, 0, peer, "CPU", Cpu, peer == 1 ? 1.2 : 0);
                         if (entries.size() > 1) PrintRatio(entries, samples, 0, 1, "memory", Memory, 0);
                     });
        }
    }
    if (wanted("window") && !display.empty()) {
        std::vector<Launch> e{ours("VellPlayer with its window", display, {f.mp3}, seeded)};
        if (haveAudacious) e.push_back(audacious("audacious with its window", display, {f.mp3}));
        workload("playing MP3 CBR 320 kbit/s through SDL audio, window shown", e,
                 [&](const auto& entries, const auto& samples) {
                     if (entries.size() < 2) return;
                     PrintRatio(entries, samples, 0, 1, "CPU", Cpu, 1.0);
                     PrintRatio(entries, samples, 0, 1, "memory", Memory, 1.2);
                 });
    }
    if (wanted("idle")) {
        const std::string returning = work + "/returning-home";
        if (!display.empty() && !MakeReturningHome(player, seeded, returning, {f.mp3, f.ogg})) {
            std::fprintf(stderr, "could not make a returning user's home (the player did not play, or not end)\n");
        } else if (!display.empty()) {
            std::vector<Launch> e{ours("VellPlayer with its window, idle, returning user", display, {}, returning)};
            if (haveAudacious) e.push_back(audacious("audacious with its window, idle", display, {}));
            workload("idle, window shown, nothing playing, a returning user", e, [&](const auto& entries, const auto& samples) {
                if (entries.size() > 1) PrintRatio(entries, samples, 0, 1, "CPU", Cpu, 1.0);
            });
        }
        std::vector<Launch> e{ours("VellPlayer headless, idle", "", {}, seeded)};
        if (haveAudacious) e.push_back(audacious("audacious -H, idle", "", {}));
        workload("idle, headless, nothing playing", e, [&](const auto& entries, const auto& samples) {
            if (entries.size() > 1) PrintRatio(entries, samples, 0, 1, "CPU (recorded)", Cpu, 0);
        });
    }
    if (wanted("list")) {
        std::vector<Launch> e{ours("VellPlayer headless, 10,000-entry list", "", {f.list}, seeded)};
        if (haveAudacious) e.push_back(audacious("audacious -H, 10,000-entry list", "", {f.list}));
        workload("a 10,000-entry list loaded and playing, headless", e, [&](const auto& entries, const auto& samples) {
            if (entries.size() > 1) PrintRatio(entries, samples, 0, 1, "memory", Memory, 1.0);
        });
    }
    if (wanted("paint") && !display.empty()) {
        // Start to the first painted content of the window, one program at a
        // time on the one screen, alternating.
        ScreenWatch screen(display);
        std::vector<Launch> e{ours("VellPlayer with its window", display, {}, seeded)};
        if (haveAudacious) e.push_back(audacious("audacious with its window", display, {}));
        std::printf("start to the first painted content of the window (load %s):\n", LoadAverage().c_str());
        if (!screen.Ok()) {
            std::printf("  the screen cannot be read (libX11): skipped\n");
        } else {
            std::vector<std::vector<double>> at(e.size());
            for (int round = 0; round < rounds; ++round)
                for (size_t k = 0; k < e.size(); ++k) {
                    const size_t i = round % 2 ? e.size() - 1 - k : k;
                    at[i].push_back(FirstPaint(e[i], work + "/paint" + std::to_string(i), screen));
                }
            std::vector<double> ratios;
            for (int r = 0; r < rounds && e.size() > 1; ++r)
                if (at[0][(size_t)r] > 0 && at[1][(size_t)r] > 0) ratios.push_back(at[0][(size_t)r] / at[1][(size_t)r]);
            for (size_t i = 0; i < e.size(); ++i)
                std::printf("  %-46s %7.3f s median, %7.3f s min\n", e[i].label.c_str(), bench::MedianOf(at[i]),
                            *std::min_element(at[i].begin(), at[i].end()));
            if (!ratios.empty())
                std::printf("  %-78s x%.3f min  x%.3f median   target <= x1.00: %s\n",
                            ("first paint: " + e[0].label + " / " + e[1].label).c_str(),
                            *std::min_element(ratios.begin(), ratios.end()), bench::MedianOf(ratios),
                            bench::Verdict(bench::MedianOf(ratios), 1.0));
        }
        std::fflush(stdout);
    }
    if (wanted("sound")) {
        // Start to the first audible sample: short runs, side by side.
        std::vector<Launch> e{ours("VellPlayer headless", "", {f.mp3}, seeded)};
        if (haveAudacious) e.push_back(audacious("audacious -H", "", {f.mp3}));
        std::printf("start to the first audible sample, MP3 (load %s):\n", LoadAverage().c_str());
        const auto samples = RunRounds(e, work, rounds, 0.5, 1.0);
        for (size_t i = 0; i < e.size(); ++i) {
            const auto v = Values(samples[i], [](const Sample& s) { return s.firstSound; });
            const bool all = std::all_of(v.begin(), v.end(), [](double x) { return x >= 0; }) && !v.empty();
            std::printf("  %-46s %7.3f s median, %7.3f s min", e[i].label.c_str(), bench::MedianOf(v),
                        v.empty() ? 0 : *std::min_element(v.begin(), v.end()));
            if (i == 0) std::printf("   target <= 0.25 s: %s", all ? bench::Verdict(bench::MedianOf(v), 0.25) : "MISSED");
            std::printf("\n");
        }
        if (e.size() > 1)
            PrintRatio(e, samples, 0, 1, "first sound (recorded)", [](const Sample& s) { return s.firstSound; }, 0);
    }
    if (wanted("exit")) {
        // The end of a session: five tracks in the list, one playing, the
        // window shown (headless without Xvfb); one program at a time, alternating.
        const std::vector<std::string> five{f.mp3, f.vbr, f.ogg, f.wav, f.mp3};
        std::vector<Launch> e{ours(display.empty() ? "VellPlayer headless, 5 tracks" : "VellPlayer with its window, 5 tracks",
                                   display, five, seeded)};
        if (haveAudacious)
            e.push_back(audacious(display.empty() ? "audacious -H, 5 tracks" : "audacious with its window, 5 tracks",
                                  display, five));
        std::printf("SIGTERM (the program's quit) to the end of the process (load %s):\n", LoadAverage().c_str());
        std::vector<std::vector<double>> took(e.size());
        for (int round = 0; round < rounds; ++round)
            for (size_t k = 0; k < e.size(); ++k) {
                const size_t i = round % 2 ? e.size() - 1 - k : k;
                const double t = TimeToExit(e[i], work + "/exit" + std::to_string(i), 2.0);
                if (t < 0)
                    std::fprintf(stderr, "bench: %s %s (round %d)\n", e[i].label.c_str(),
                                 t == -1 ? "ended before it was asked to" : "did not end within 10 s", round);
                took[i].push_back(t);
            }
        for (size_t i = 0; i < e.size(); ++i) {
            std::vector<double> ok;
            for (double t : took[i])
                if (t >= 0) ok.push_back(t);
            std::printf("  %-46s %7.3f s median, %7.3f s max (%zu of %d runs)", e[i].label.c_str(), bench::MedianOf(ok),
                        ok.empty() ? 0 : *std::max_element(ok.begin(), ok.end()), ok.size(), rounds);
            if (i == 0)
                std::printf("   target <= 0.30 s: %s",
                            ok.size() == took[i].size() ? bench::Verdict(bench::MedianOf(ok), 0.30) : "MISSED");
            std::printf("\n");
        }
        std::vector<double> ratios;
        for (int r = 0; r < rounds && e.size() > 1; ++r)
            if (took[0][(size_t)r] > 0 && took[1][(size_t)r] > 0) ratios.push_back(took[0][(size_t)r] / took[1][(size_t)r]);
        if (!ratios.empty())
            std::printf("  %-78s x%.3f min  x%.3f median (recorded)\n",
                        ("exit: " + e[0].label + " / " + e[1].label).c_str(),
                        *std::min_element(ratios.begin(), ratios.end()), bench::MedianOf(ratios));
        std::fflush(stdout);
    }
    return 0;
}
