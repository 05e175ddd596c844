// The timeline's schedule: which effects run in a frame, with what local time,
// in what order they are drawn, and what its clock reads.

#include "effects/effect.h"
#include "effects/timeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes every call it receives into a log shared by all effects of a test.
class RecordingEffect : public Effect {
public:
    // Keeps a reference to the log, not a copy, so the log has to be declared before the effect
    // and outlive it.
    RecordingEffect(std::string effectName, std::vector<std::string>& callLog)
        : name(std::move(effectName)), log(callLog)
    {}

    // Every call reports 0, and the tests expect schedule to hand back 0 as well.
    int create() override { return record("create"); }
    int destroy() override { return record("destroy"); }
    // Copies the whole frame, because the caller's frame may be a temporary that is gone by the
    // time the test looks at it.
    int update(const FrameInput& frame) override
    {
        lastFrame = frame;
        lastLocalTime = frame.time;
        ++updates;
        return record("update");
    }
    int render() override { return record("render"); }

    std::string name;
    std::vector<std::string>& log;
    FrameInput lastFrame;
    // No expected local time in these tests is -100, so an effect that was never updated cannot
    // pass a time check by accident.
    double lastLocalTime = -100.0;
    int updates = 0;

private:
    // An entry reads "name.call", for example "logo.update", so one log shows both who was called
    // and in what order across effects.
    int record(const char* call)
    {
        log.push_back(name + "." + call);
        return 0;
    }
};

// The frame's two calls, as the window makes them.
void frame(Timeline& timeline, double t)
{
    // Only the time is set; the rest of the frame keeps its defaults.
    timeline.update({.time = t});
    timeline.render();
}

// One frame of a run and what must hold after it. The steps share one timeline, so their times
// have to rise: a window dropped at one step is gone for the next.
struct Step {
    float t;
    bool active;
    // Seconds since the start of the window that is running, not since the clock's start.
    double localTime; // checked only when active
    // Counted after the frame, so it already reflects a window dropped during that frame.
    size_t windowsLeft;
};

// Plays the steps on a fresh timeline with a single effect. The list of windows must not be empty:
// the first goes through schedule, which registers the effect, and the others are appended with
// addWindow.
void runSteps(const char* what, std::vector<TimeWindow> windows, const std::vector<Step>& steps)
{
    std::vector<std::string> log;
    RecordingEffect effect("e", log);
    Timeline timeline;
    timeline.schedule(&effect, windows[0].start, windows[0].end);
    for (size_t i = 1; i < windows.size(); ++i)
        timeline.addWindow(&effect, windows[i].start, windows[i].end);

    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(what) + " at t=" + std::to_string(step.t));
        // Forgets the create call made by schedule and the previous step's calls, so that the log
        // holds this frame alone.
        log.clear();
        const int updatesBefore = effect.updates;
        frame(timeline, step.t);
        EXPECT_EQ(timeline.isActive(&effect), step.active);
        if (step.active) {
            // Exactly one update followed by one render; a second update in the same frame would
            // fail here too.
            EXPECT_EQ(log, (std::vector<std::string>{"e.update", "e.render"}));
            EXPECT_DOUBLE_EQ(effect.lastLocalTime, step.localTime);
        } else {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(effect.updates, updatesBefore);
        }
        EXPECT_EQ(timeline.windowsLeft(&effect), step.windowsLeft);
    }
}

// 9.9 has no exact float value. Expected times are therefore computed from double(LogoEnd) and not
// from the literal 9.9, which would differ by more than EXPECT_DOUBLE_EQ allows.
const float LogoEnd = 9.9f;

} // namespace

TEST(Timeline, EffectRunsOnlyInsideItsWindows)
{
    // Both ends belong to a window: with {1, 2} the effect runs at 1.0 with local time 0 and still
    // at 2.0 with local time 1. The local time starts over in the second window, so 3.5 gives 0.5.
    runSteps("two windows", {{1, 2}, {3, 4}},
             {{0.5f, false, 0, 2},
              {1.0f, true, 0.0f, 2},
              {1.5f, true, 0.5f, 2},
              {2.0f, true, 1.0f, 2},
              {2.5f, false, 0, 1}, // first window dropped, the next not begun
              {3.5f, true, 0.5f, 1},
              {5.0f, false, 0, 1}}); // the last window stays queued

    // nextafter gives the very next float above the end, which pins the end as inclusive to the
    // last bit.
    runSteps("logo", {{2.5f, LogoEnd}},
             {{2.499f, false, 0, 1},
              {2.5f, true, 0.0f, 1},
              {LogoEnd, true, double(LogoEnd) - 2.5, 1},
              {std::nextafter(LogoEnd, 100.0f), false, 0, 1},
              {20.0f, false, 0, 1}});

    // Never as the end keeps the window open; the start is inclusive as usual, so an effect
    // beginning at LogoEnd shares that instant with one ending there.
    runSteps(
        "endless", {{LogoEnd, TimeWindow::Never}},
        {{9.8f, false, 0, 1}, {LogoEnd, true, 0.0f, 1}, {100000.0f, true, 100000.0 - double(LogoEnd), 1}});

    // (0, 0) means no window, so one that starts at 0 never runs.
    runSteps("starts at 0", {{0, 5}}, {{0.0f, false, 0, 1}, {1.0f, false, 0, 1}, {5.0f, false, 0, 1}});

    // The first frame comes at 3, after the window has closed. The effect is skipped, and its
    // window still counts as queued because it is the last one.
    runSteps("over before the first frame", {{1, 2}}, {{3.0f, false, 0, 1}, {4.0f, false, 0, 1}});
}

TEST(Timeline, AnEffectThatWasNeverScheduledNeverRuns)
{
    std::vector<std::string> log;
    RecordingEffect effect("e", log);
    Timeline timeline;
    // addWindow extends an effect that schedule has registered. For an unknown effect it leaves
    // nothing behind, so the count stays 0 even though 1.5 lies inside the window.
    timeline.addWindow(&effect, 1.0f, 2.0f);
    frame(timeline, 1.5);
    EXPECT_FALSE(timeline.isActive(&effect));
    EXPECT_EQ(timeline.windowsLeft(&effect), 0u);
    EXPECT_TRUE(log.empty());
}

TEST(Timeline, ScheduleCreatesAtOnceAndSchedulingOrderIsDrawingOrder)
{
    std::vector<std::string> log;
    RecordingEffect logo("logo", log), strip("strip", log), captions("captions", log),
        visualiser("visualiser", log);
    Timeline timeline;

    EXPECT_EQ(timeline.schedule(&logo, 2.5f, LogoEnd), 0);
    EXPECT_EQ(timeline.schedule(&strip, LogoEnd, TimeWindow::Never), 0);
    EXPECT_EQ(timeline.schedule(&captions, LogoEnd, TimeWindow::Never), 0);
    EXPECT_EQ(timeline.schedule(&visualiser, LogoEnd, TimeWindow::Never), 0);
    // All four are created before any frame has run, including those whose windows open much
    // later.
    EXPECT_EQ(log, (std::vector<std::string>{"logo.create", "strip.create", "captions.create",
                                             "visualiser.create"}));

    log.clear();
    frame(timeline, 1.0f);
    EXPECT_TRUE(log.empty());

    frame(timeline, 3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"logo.update", "logo.render"}));

    log.clear();
    frame(timeline, 10.0f);
    // Every update comes before the first render, and both passes follow the order of scheduling.
    // The logo is absent because 10.0 is past its end.
    EXPECT_EQ(log, (std::vector<std::string>{"strip.update", "captions.update", "visualiser.update",
                                             "strip.render", "captions.render", "visualiser.render"}));
    EXPECT_DOUBLE_EQ(captions.lastLocalTime, 10.0 - double(LogoEnd));
    // Nothing ever destroys the effects it schedules.
    for (const std::string& call : log)
        EXPECT_EQ(call.find("destroy"), std::string::npos);
}

// Each effect gets the frame as it came, but for its own time.
TEST(Timeline, HandsEachEffectTheFrameWithItsOwnTime)
{
    std::vector<std::string> log;
    RecordingEffect early("early", log), late("late", log);
    Timeline timeline;
    timeline.schedule(&early, 1.0f, TimeWindow::Never);
    timeline.schedule(&late, 4.0f, TimeWindow::Never);

    // Every field differs from a plain default frame, so a field lost on the way to an effect
    // shows up. Entries 3 and 63 are set on different sides to catch swapped channels.
    FrameInput frame{.time = 10.0, .hidden = true, .playing = true};
    frame.left[3] = 0.25f;
    frame.right[63] = 0.5f;
    frame.caption = TrackCaption{u"Ślad", u"Kestrava"};
    timeline.update(frame);

    for (const RecordingEffect* effect : {&early, &late}) {
        EXPECT_TRUE(effect->lastFrame.hidden);
        EXPECT_TRUE(effect->lastFrame.playing);
        EXPECT_EQ(effect->lastFrame.left, frame.left);
        EXPECT_EQ(effect->lastFrame.right, frame.right);
        EXPECT_EQ(effect->lastFrame.caption.title, frame.caption.title);
        EXPECT_EQ(effect->lastFrame.caption.credit, frame.caption.credit);
    }
    // The same frame time of 10 becomes 10 - 1 = 9 for one effect and 10 - 4 = 6 for the other, so
    // the first subtraction must not leak into the second.
    EXPECT_DOUBLE_EQ(early.lastFrame.time, 9.0);
    EXPECT_DOUBLE_EQ(late.lastFrame.time, 6.0);
}

TEST(Timeline, ClockReadsZeroUntilStartedThenCountsSeconds)
{
    Timeline timeline;
    EXPECT_EQ(timeline.seconds(), 0.0);
    // Time that passes before start must not be counted later.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(timeline.seconds(), 0.0);

    timeline.start();
    const double atStart = timeline.seconds();
    EXPECT_GE(atStart, 0.0);
    EXPECT_LT(atStart, 1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double later = timeline.seconds();
    // The bound is 5 ms below the sleep to leave room for a coarse clock.
    EXPECT_GE(later - atStart, 0.045);
    EXPECT_LT(later, 30.0); // a generous bound: only catches a wrong unit
}

// On a clock the test sets: the counter's wrap is harmless, and after three
// days of running one frame's step reaches an endless effect as exactly as in
// the first minute.
TEST(Timeline, SettableClockStaysExactOverDaysAndAcrossTheWrap)
{
    struct Case {
        const char* what;
        DWORD startMs;
        DWORD nowMs;
        double seconds;
    };
    // The wrap case goes from 0xFFFFFF00 to 0x100: unsigned subtraction gives 0x200, that is 512
    // ms, although the later reading is the smaller number.
    const Case cases[] = {
        {"just started", 1000, 1000, 0.0},
        {"one frame", 1000, 1018, 0.018},
        {"a clock that reads 0 at start", 0, 5, 0.006},
        {"across the wrap", 0xFFFFFF00u, 0x00000100u, 0.512},
        {"three days", 7, 7 + 72u * 3600 * 1000 + 18, 72.0 * 3600 + 0.018},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD now = c.startMs;
        Timeline timeline;
        // The clock captures now by reference, so assigning to now moves the timeline's time. It
        // is set before start, which takes its starting point from the clock.
        timeline.setClock([&now] { return now; });
        timeline.start();
        now = c.nowMs;
        EXPECT_NEAR(timeline.seconds(), c.seconds, 1e-9);
    }

    std::vector<std::string> log;
    RecordingEffect sphere("sphere", log);
    DWORD now = 1;
    Timeline timeline;
    timeline.setClock([&now] { return now; });
    timeline.schedule(&sphere, LogoEnd, TimeWindow::Never);
    timeline.start();
    // After three days the local time is near 259210 s, where neighbouring floats lie 1/64 s
    // (0.015625) apart. A step of 0.018 s could not survive in a float, so the time has to stay a
    // double all the way to the effect.
    for (DWORD day : {0u, 3u}) {
        now = 1 + day * 24 * 3600 * 1000 + 20000;
        frame(timeline, timeline.seconds());
        const double before = sphere.lastLocalTime;
        now += 18;
        frame(timeline, timeline.seconds());
        EXPECT_NEAR(sphere.lastLocalTime - before, 0.018, 1e-9) << "day " << day;
    }
}
