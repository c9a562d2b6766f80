// SPDX-License-Identifier: MIT
// Key latency: how long after an access key the new picture is on screen.
//
// Runs each program under test on the X server of $DISPLAY (a bare Xvfb: no
// window manager), plays whole games with key events sent through XTEST and
// watches the screen through the DAMAGE extension. The clock starts when the
// key press has been sent and stops when the damage events show the new
// picture on screen:
//   - a window that the key opens: the whole window has been painted;
//   - the next question in the question window: the whole question text box
//     has been painted again.
//
//   bench_latency [--games N] NAME="PROGRAM [ARGS]"...
//
// The programs run in their turn, game by game, the order swapped every game
// so that none always runs first, in the current working directory (where
// the rules file lies). "reference" names the plain floor and "fair" the
// fair one (bench_latency_reference and bench_latency_reference --fair). One
// game is one run of a program:
//   Alt+H   title window -> rules window opens
//   Alt+S   title window -> question window opens at question 1
//   Alt+N   question k -> question k+1 (k = 1 to 4)
//   Alt+N   question 5 -> result window opens
//   Alt+A   result window -> a new question window opens
//   Alt+C   ends the program (not timed)
// Each key goes once the screen has been at rest and the program idle (less
// than 1 ms of CPU time over 80 ms). Then two runs more per game for the
// early keys: Alt+H, and Alt+S, sent 0, 5, 10, 20 or 50 ms (in turn, game by
// game) after the title window's first paint, without waiting for rest.
// Prints, per program and step, the number of samples, median, p95 and worst
// and the median's ratio to both floors, then the median of all steps of a
// game, and checks the goals:
//   every step's p95, and the early keys', within one 60 Hz frame (16.7 ms);
//   Next at most 1.15 x the fair floor (median);
//   the median of all steps at most 1.3 x the plain floor's.
// Exit status 0 goals met, 1 a goal missed, 2 the benchmark could not run.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double FrameMs = 1000.0 / 60.0;  // one 60 Hz frame
constexpr double MedianGoal = 1.3;         // x the plain floor ("reference")
constexpr double NextFairGoal = 1.15;      // Next, x the fair floor ("fair")
constexpr int WaitMs = 10000;               // a step that takes longer has failed
constexpr int QuietMs = 80;                 // no damage for this long: the screen is at rest
constexpr double IdleCpuMs = 1.0;           // and at most this CPU time meanwhile: the program is idle
// Early keys: sent this long after the title window's first paint (ms).
constexpr double EarlyMs[] = {0, 5, 10, 20, 50};

// The question text box, in the question window's client area (pixels), less
// a margin that leaves out its frame, which a new question does not repaint.
constexpr int TextLeft = 8 + 3, TextTop = 8 + 3, TextWidth = 297 - 6, TextHeight = 65 - 6;

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Which pixels of a rectangle have been painted.
class Coverage {
public:
    Coverage(int x, int y, int w, int h)
        : x_(x), y_(y), w_(w), h_(h), painted_(static_cast<std::size_t>(w * h), 0)
    {
    }
    void add(int x, int y, int w, int h)
    {
        const int l = std::max(x, x_), t = std::max(y, y_);
        const int r = std::min(x + w, x_ + w_), b = std::min(y + h, y_ + h_);
        for (int j = t; j < b; ++j)
            for (int i = l; i < r; ++i) {
                auto& p = painted_[static_cast<std::size_t>((j - y_) * w_ + (i - x_))];
                if (!p) {
                    p = 1;
                    ++count_;
                }
            }
    }
    bool full() const { return count_ == w_ * h_; }

private:
    int x_, y_, w_, h_;
    std::vector<char> painted_;
    int count_ = 0;
};

class ScreenWatch {
public:
    ScreenWatch()
    {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_)
            throw Failure("cannot open the X display");
        root_ = DefaultRootWindow(dpy_);
        int error = 0, major = 0, minor = 0;
        if (!XDamageQueryExtension(dpy_, &damageEvent_, &error))
            throw Failure("the X server has no DAMAGE extension");
        int xtestEvent = 0;
        if (!XTestQueryExtension(dpy_, &xtestEvent, &error, &major, &minor))
            throw Failure("the X server has no XTEST extension");
        XSelectInput(dpy_, root_, SubstructureNotifyMask);
        // Drawing anywhere on the screen, the top-level windows included.
        XDamageCreate(dpy_, root_, XDamageReportRawRectangles);
        netWmName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
        utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
        XSync(dpy_, False);
    }
    ~ScreenWatch() { XCloseDisplay(dpy_); }

    struct Event {
        double at;
        enum { Damage, Map, Unmap } kind;
        Window window;
        int x, y, w, h;  // damage: root coordinates
    };

    // Events until `until` (ms on the monotonic clock); at most one batch.
    std::vector<Event> next(double until)
    {
        std::vector<Event> out;
        while (out.empty()) {
            if (!XPending(dpy_)) {
                const double left = until - nowMs();
                if (left <= 0)
                    return out;
                pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
                poll(&p, 1, static_cast<int>(left) + 1);
                if (!XPending(dpy_))
                    continue;
            }
            const double at = nowMs();
            while (XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                if (e.type == damageEvent_ + XDamageNotify) {
                    const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
                    out.push_back({at, Event::Damage, d.drawable, d.area.x, d.area.y, d.area.width,
                                   d.area.height});
                } else if (e.type == MapNotify) {
                    out.push_back({at, Event::Map, e.xmap.window, 0, 0, 0, 0});
                } else if (e.type == UnmapNotify) {
                    out.push_back({at, Event::Unmap, e.xunmap.window, 0, 0, 0, 0});
                }
            }
        }
        return out;
    }

    // Waits until no damage has come for QuietMs.
    void settle()
    {
        const double giveUp = nowMs() + WaitMs;
        double last = nowMs();
        while (nowMs() - last < QuietMs) {
            if (nowMs() > giveUp)
                throw Failure("the screen never came to rest");
            for (const Event& e : next(last + QuietMs))
                if (e.kind == Event::Damage)
                    last = e.at;
        }
    }

    std::string title(Window w) const
    {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::string t;
        if (XGetWindowProperty(dpy_, w, netWmName_, 0, 1024, False, utf8_, &type, &format, &n,
                               &after, &data) == Success && data) {
            t.assign(reinterpret_cast<char*>(data), n);
            XFree(data);
        }
        return t;
    }

    // The viewable top-level windows with this title.
    std::vector<Window> windows(const std::string& title) const
    {
        std::vector<Window> found;
        Window r = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy_, root_, &r, &parent, &children, &n))
            return found;
        for (unsigned int i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable
                && this->title(children[i]) == title)
                found.push_back(children[i]);
        }
        if (children)
            XFree(children);
        return found;
    }

    // The window's area in root coordinates.
    void area(Window w, int& x, int& y, int& width, int& height) const
    {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy_, w, &a))
            throw Failure("a window went away");
        Window child = 0;
        XTranslateCoordinates(dpy_, w, root_, 0, 0, &x, &y, &child);
        width = a.width;
        height = a.height;
    }

    void focus(Window w)
    {
        XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
        XSync(dpy_, False);
    }

    void key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), down ? True : False, CurrentTime);
        XFlush(dpy_);
    }

private:
    Display* dpy_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    Atom netWmName_ = None, utf8_ = None;
};

// One run of a program under test.
class Run {
public:
    // `program` is the path of the program and its arguments, split at
    // spaces.
    Run(ScreenWatch& screen, const std::string& program) : screen_(screen)
    {
        std::vector<std::string> words;
        for (std::size_t at = 0; at < program.size();) {
            const std::size_t end = std::min(program.find(' ', at), program.size());
            if (end > at)
                words.push_back(program.substr(at, end - at));
            at = end + 1;
        }
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0)
            throw Failure("fork failed");
        if (pid_ == 0) {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }

    // CPU time of all the program's threads so far, in ms.
    double cpuMs() const
    {
        double total = 0;
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
        if (DIR* d = opendir(tasks.c_str())) {
            while (dirent* e = readdir(d)) {
                if (e->d_name[0] == '.')
                    continue;
                if (FILE* f = std::fopen((tasks + "/" + e->d_name + "/schedstat").c_str(), "r")) {
                    unsigned long long ns = 0;
                    if (std::fscanf(f, "%llu", &ns) == 1)
                        total += static_cast<double>(ns) / 1e6;
                    std::fclose(f);
                }
            }
            closedir(d);
        }
        return total;
    }

    // Waits until the screen is at rest and the program idle: no damage and
    // less than IdleCpuMs of CPU time for QuietMs.
    void settle()
    {
        const double giveUp = nowMs() + WaitMs;
        for (;;) {
            const double cpu0 = cpuMs();
            screen_.settle();
            if (cpuMs() - cpu0 < IdleCpuMs + QuietMs * 0.02)  // settle() lasts at least QuietMs
                return;
            if (nowMs() > giveUp)
                throw Failure("the program never came to rest");
        }
    }

    // The one window with this title that maps from now on, once it has been
    // painted whole; `paintedAt` is when. The window and its damage are seen
    // in the order the X server sent them, so a window that maps and paints
    // before this is called is not missed, as long as nothing else has read
    // the events since the program started.
    Window waitFirstPaint(const std::string& title, double& paintedAt)
    {
        const double giveUp = nowMs() + WaitMs;
        Window w = 0;
        std::optional<Coverage> cover;
        for (;;) {
            const auto events = screen_.next(giveUp);
            if (events.empty())
                throw Failure("no window \"" + title + "\" painted");
            for (const ScreenWatch::Event& e : events) {
                if (!w && e.kind == ScreenWatch::Event::Map && screen_.title(e.window) == title) {
                    w = e.window;
                    int x = 0, y = 0, width = 0, height = 0;
                    screen_.area(w, x, y, width, height);
                    cover.emplace(x, y, width, height);
                } else if (cover && e.kind == ScreenWatch::Event::Damage) {
                    cover->add(e.x, e.y, e.w, e.h);
                    if (cover->full()) {
                        paintedAt = e.at;
                        return w;
                    }
                }
            }
        }
    }
    ~Run()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Waits for the program to end by itself.
    void expectExit()
    {
        const double giveUp = nowMs() + WaitMs;
        while (nowMs() < giveUp) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    throw Failure("the program did not end with status 0");
                return;
            }
            usleep(2000);
        }
        throw Failure("the program did not end");
    }

    // The one viewable window with this title, waiting for it to be painted.
    Window waitWindow(const std::string& title)
    {
        const double giveUp = nowMs() + WaitMs;
        for (;;) {
            auto ws = screen_.windows(title);
            if (ws.size() == 1)
                return ws.front();
            if (ws.size() > 1)
                throw Failure("more than one window \"" + title + "\"");
            if (nowMs() > giveUp)
                throw Failure("no window \"" + title + "\"");
            screen_.next(nowMs() + 20);
        }
    }

    // Presses Alt+letter in `window` and returns the milliseconds until the
    // new picture is on screen: `opens` names the window that the key opens
    // (whole window painted); otherwise the question text box of `window`
    // must have been painted anew.
    // With `at` (ms on the monotonic clock) the key goes at that moment,
    // without waiting for rest.
    double step(Window window, KeySym letter, const std::optional<std::string>& opens,
                std::optional<double> at = std::nullopt)
    {
        screen_.focus(window);
        if (at) {
            while (nowMs() < *at)
                screen_.next(*at);
        }
        screen_.key(XK_Alt_L, true);
        if (!at)
            settle();
        int x = 0, y = 0, w = 0, h = 0;
        screen_.area(window, x, y, w, h);
        std::set<Window> before;
        std::optional<Coverage> cover;
        if (!opens)
            cover.emplace(x + TextLeft, y + TextTop, TextWidth, TextHeight);
        Window opened = 0;
        std::vector<ScreenWatch::Event> pending;  // damage before the window is known

        const double start = nowMs();
        screen_.key(letter, true);
        screen_.key(letter, false);
        screen_.key(XK_Alt_L, false);
        const double giveUp = start + WaitMs;
        for (;;) {
            const auto events = screen_.next(giveUp);
            if (events.empty())
                throw Failure("no new picture within the wait");
            for (const ScreenWatch::Event& e : events) {
                if (opens && !opened && e.kind == ScreenWatch::Event::Map
                    && screen_.title(e.window) == *opens) {
                    opened = e.window;
                    screen_.area(opened, x, y, w, h);
                    cover.emplace(x, y, w, h);
                    for (const auto& p : pending)
                        cover->add(p.x, p.y, p.w, p.h);
                }
                if (e.kind != ScreenWatch::Event::Damage)
                    continue;
                if (!cover) {
                    pending.push_back(e);
                    continue;
                }
                cover->add(e.x, e.y, e.w, e.h);
                if (cover->full()) {
                    const double took = e.at - start;
                    settle();
                    return took;
                }
            }
        }
    }

private:
    ScreenWatch& screen_;
    pid_t pid_ = -1;
};

const char* const StepNames[] = {"Alt+H rules window", "Alt+S question 1", "Alt+N next question",
                                 "Alt+N result window", "Alt+A new game", "early Alt+H",
                                 "early Alt+S"};
constexpr int StepCount = 5;  // the steps of a game; the early keys come after them
constexpr int EarlyH = 5, EarlyS = 6;

using Samples = std::vector<double>;

// One game of one program; adds a sample per step.
void playGame(ScreenWatch& screen, const std::string& program, std::vector<Samples>& steps)
{
    Run run(screen, program);
    double painted = 0;
    const Window title = run.waitFirstPaint("タイトル画面", painted);
    run.settle();
    steps[0].push_back(run.step(title, XK_h, std::string("ルールの説明")));
    steps[1].push_back(run.step(title, XK_s, std::string("質問1")));
    Window question = run.waitWindow("質問1");
    for (int k = 1; k <= 4; ++k) {
        steps[2].push_back(run.step(question, XK_n, std::nullopt));
        run.waitWindow("質問" + std::to_string(k + 1));
    }
    steps[3].push_back(run.step(question, XK_n, std::string("Vorbix")));
    const Window result = run.waitWindow("Vorbix");
    steps[4].push_back(run.step(result, XK_a, std::string("質問1")));
    question = run.waitWindow("質問1");
    screen.focus(question);
    screen.key(XK_Alt_L, true);
    screen.key(XK_c, true);
    screen.key(XK_c, false);
    screen.key(XK_Alt_L, false);
    run.expectExit();
}

// One run of a program in which Alt+letter goes `delay` ms after the title
// window's first paint; adds a sample to the early keys.
void playEarly(ScreenWatch& screen, const std::string& program, KeySym letter, double delay,
               std::vector<Samples>& steps)
{
    Run run(screen, program);
    double painted = 0;
    const Window title = run.waitFirstPaint("タイトル画面", painted);
    const std::string opens = letter == XK_h ? "ルールの説明" : "質問1";
    steps[letter == XK_h ? EarlyH : EarlyS].push_back(run.step(title, letter, opens, painted + delay));
}

double quantile(Samples s, double q)
{
    std::sort(s.begin(), s.end());
    // Nearest rank.
    const auto rank = static_cast<std::size_t>(std::max(1.0, std::ceil(q * static_cast<double>(s.size()))));
    return s[std::min(rank, s.size()) - 1];
}

double median(Samples s)
{
    std::sort(s.begin(), s.end());
    const std::size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int games = 12;
    std::vector<std::pair<std::string, std::string>> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--games" && i + 1 < argc) {
            games = std::atoi(argv[++i]);
        } else if (auto eq = a.find('='); eq != std::string::npos && eq > 0) {
            programs.emplace_back(a.substr(0, eq), a.substr(eq + 1));
        } else {
            std::fprintf(stderr, "usage: bench_latency [--games N] NAME=\"PROGRAM [ARGS]\"...\n");
            return 2;
        }
    }
    if (programs.empty() || games < 10) {
        std::fprintf(stderr, "bench_latency: name the programs; at least 10 games\n");
        return 2;
    }
    const auto has = [&](const char* n) {
        return std::any_of(programs.begin(), programs.end(), [&](const auto& p) { return p.first == n; });
    };
    try {
        ScreenWatch screen;
        std::map<std::string, std::vector<Samples>> results;
        for (const auto& [name, path] : programs)
            results[name].resize(StepCount + 2);
        for (int g = 0; g < games; ++g) {
            for (std::size_t k = 0; k < programs.size(); ++k) {
                const auto& [name, path] = programs[g % 2 ? programs.size() - 1 - k : k];
                playGame(screen, path, results[name]);
                const double delay = EarlyMs[static_cast<std::size_t>(g) % std::size(EarlyMs)];
                playEarly(screen, path, XK_h, delay, results[name]);
                playEarly(screen, path, XK_s, delay, results[name]);
            }
            std::fprintf(stderr, "game %d of %d\n", g + 1, games);
        }

        bool met = true;
        std::map<std::string, double> medians;
        std::printf("%-10s %-22s %5s %8s %8s %8s %9s %9s\n", "program", "step", "n", "median", "p95",
                    "worst", "/plain", "/fair");
        for (const auto& [name, path] : programs) {
            Samples all;
            for (int s = 0; s < StepCount + 2; ++s) {
                const Samples& v = results[name][static_cast<std::size_t>(s)];
                if (s < StepCount)
                    all.insert(all.end(), v.begin(), v.end());
                const double p95 = quantile(v, 0.95);
                const bool floor = name == "reference" || name == "fair";
                bool ok = floor || p95 <= FrameMs;
                std::string ratios;
                char buf[64];
                for (const char* f : {"reference", "fair"}) {
                    if (has(f) && !floor) {
                        const double r = median(v) / median(results[f][static_cast<std::size_t>(s)]);
                        std::snprintf(buf, sizeof buf, " %9.2f", r);
                        ratios += buf;
                        // Next against the fair floor.
                        if (s == 2 && std::string(f) == "fair" && r > NextFairGoal)
                            ok = false;
                    } else {
                        ratios += "          ";
                    }
                }
                met = met && ok;
                std::printf("%-10s %-22s %5zu %8.2f %8.2f %8.2f%s%s\n", name.c_str(), StepNames[s], v.size(),
                            median(v), p95, *std::max_element(v.begin(), v.end()), ratios.c_str(),
                            ok ? "" : "   MISSED");
            }
            medians[name] = median(all);
        }
        std::printf("\nmedian of all steps of a game (ms):\n");
        for (const auto& [name, path] : programs) {
            std::printf("  %-10s %8.2f", name.c_str(), medians[name]);
            if (has("reference") && name != "reference" && name != "fair") {
                const double ratio = medians[name] / medians["reference"];
                const bool ok = ratio <= MedianGoal;
                met = met && ok;
                std::printf("   %.2f x the plain floor (goal <= %.2f x)%s", ratio, MedianGoal,
                            ok ? "" : "   MISSED");
            }
            std::printf("\n");
        }
        std::printf("\ngoals (p95 <= %.1f ms per step and for early keys, Next <= %.2f x the fair floor, "
                    "median <= %.2f x the plain floor): %s\n",
                    FrameMs, NextFairGoal, MedianGoal, met ? "met" : "MISSED");
        return met ? 0 : 1;
    } catch (const Failure& f) {
        std::fprintf(stderr, "bench_latency: %s\n", f.what());
        return 2;
    }
}
