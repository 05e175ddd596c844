// The control panel and its two machines on the real device, on a test clock.
// The pack holds solid pictures in place of the art: a blue panel and a green
// and a red LED whose own alpha is 0, so what the back buffer shows says
// exactly what was drawn and how opaque.

#include "archive/archive.h"
#include "archive/memory_stream.h"
#include "archive/resource_manager.h"
#include "effects/timeline.h"
#include "panel/control_panel.h"
#include "panel/panel_fade.h"
#include "panel/panel_led.h"
#include "platform/win/timer.h"
#include "support/dds_picture.h"
#include "support/device_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr D3DCOLOR PanelBlue = 0xFF0000FF;
constexpr D3DCOLOR LedGreen = 0x0000FF00, LedRed = 0x00FF0000; // alpha 0
constexpr int PanelX = 30, PanelY = 100;                       // a panel pixel away from the LED
constexpr int LedX = 420, LedY = 28;

std::vector<BYTE> solidDds(D3DCOLOR colour)
{
    return ddsOf(Image{4, 4, std::vector<std::uint32_t>(16, colour)});
}

// Named pictures held in memory.
class PictureArchive : public Archive {
public:
    void add(const std::u16string& path, std::vector<BYTE> bytes)
    {
        entries.push_back(new ArchiveEntry(path, unz_file_info{}, std::string(path.begin(), path.end())));
        contents.push_back(std::move(bytes));
    }

    Stream* openEntry(const ArchiveEntry* entry) override
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == entry)
                return new MemoryStream(contents[i].data(), static_cast<std::uint32_t>(contents[i].size()));
        }
        return nullptr;
    }

private:
    std::vector<std::vector<BYTE>> contents;
};

void mountPanelPictures()
{
    static bool mounted = false;
    if (mounted)
        return;
    mounted = true;
    auto* pictures = new PictureArchive;
    pictures->add(u"data/panel.dds", solidDds(PanelBlue));
    pictures->add(u"data/led_g.png", solidDds(LedGreen));
    pictures->add(u"data/led_r.png", solidDds(LedRed));
    ResourceManager::instance()->mount(pictures);
}

std::string fadeStateOf(const PanelFade& machine)
{
    if (machine.state_cast<const FadingOut*>())
        return "FadingOut";
    if (machine.state_cast<const Appearing*>())
        return "Appearing";
    if (machine.state_cast<const Visible*>())
        return "Visible";
    if (machine.state_cast<const Hidden*>())
        return "Hidden";
    return "none";
}

std::string ledStateOf(const PanelLed& machine)
{
    if (machine.state_cast<const LedSteady*>())
        return "LedSteady";
    if (machine.state_cast<const LedBlinking*>())
        return "LedBlinking";
    if (machine.state_cast<const LedFlicker*>())
        return "LedFlicker";
    return "none";
}

int opacityOf(const QuadImage& quad) { return static_cast<int>(quad.vertexData()[0].diffuse >> 24); }

int channel(D3DCOLOR colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// A device and a timeline whose clock the test sets; time 0 is when the test
// starts, as create runs before the timeline starts in the player.
class PanelTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        mountPanelPictures();
        Timeline::instance().setClock([this] { return now; });
        Timeline::instance().start();
    }

    void TearDown() override
    {
        Timeline::instance().setClock(timeGetTime);
        DeviceTest::TearDown();
    }

    void setTime(double t) { now = StartMs + static_cast<DWORD>(std::lround(t * 1000)); }

    // The back buffer after one frame that draws only `draw` over black.
    Image drawn(const std::function<void()>& draw)
    {
        frame([&] {
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            draw();
        });
        return readBackBuffer();
    }

    static constexpr DWORD StartMs = 1000;
    DWORD now = StartMs;
};

// --- The fade, through the panel's own operations and render states ----------

enum FadeAction { Update, Show, Hide };

struct FadeStep {
    FadeAction action;
    double t;
    const char* state;
    int opacity;
    bool panelDrawn;
};

struct FadeRow {
    const char* name;
    std::vector<FadeStep> steps;
};

const FadeRow fadeRows[] = {
    {"FadesOutOverThreeSeconds",
     {{Update, 0.0, "FadingOut", 255, true},
      {Update, 1.0, "FadingOut", 170, true},
      // 169 with the single-precision 0.33; a double 0.33 would give 170.
      {Update, 1.01010099, "FadingOut", 169, true},
      {Update, 2.0, "FadingOut", 86, true},
      {Update, 3.0, "FadingOut", 2, true},
      {Update, 3.018, "Hidden", 0, false},
      {Hide, 4.0, "Hidden", 0, false},
      {Update, 10.0, "Hidden", 0, false}}},
    {"ShowDuringTheFadeShowsAtTheNextUpdate",
     {{Update, 1.0, "FadingOut", 170, true},
      {Show, 1.2, "Appearing", 170, false},
      {Show, 1.21, "Appearing", 170, false},
      {Update, 1.218, "Visible", 255, true},
      {Show, 1.3, "Visible", 255, true},
      {Update, 5.0, "Visible", 255, true}}},
    {"HideFromVisibleFadesOnceARepeatedHideDoesNotRestart",
     {{Show, 0.0, "Appearing", 255, false},
      {Update, 0.018, "Visible", 255, true},
      {Hide, 5.0, "FadingOut", 255, true},
      {Update, 6.0, "FadingOut", 170, true},
      {Hide, 6.5, "FadingOut", 170, true},
      {Update, 7.0, "FadingOut", 86, true},
      {Update, 8.0, "FadingOut", 2, true},
      {Update, 8.018, "Hidden", 0, false}}},
    {"ShowThenHideBeforeAnUpdateRestartsTheFade",
     {{Update, 2.0, "FadingOut", 86, true},
      {Show, 2.1, "Appearing", 86, false},
      {Hide, 2.1, "FadingOut", 86, true},
      {Update, 2.1, "FadingOut", 255, true},
      {Update, 3.1, "FadingOut", 170, true}}},
    {"ShowWhileHidden",
     {{Update, 3.5, "Hidden", 0, false},
      {Show, 4.0, "Appearing", 0, false},
      {Update, 4.018, "Visible", 255, true},
      {Hide, 4.5, "FadingOut", 255, true},
      {Update, 4.5, "FadingOut", 255, true}}},
};

void PrintTo(const FadeRow& row, std::ostream* out) { *out << row.name; }

class PanelFadeRows : public PanelTest, public ::testing::WithParamInterface<FadeRow> {};

// The panel pixel shows the panel's blue at the fade's opacity over black
// when the panel is drawn; the LED, drawn in every frame, shows its green at
// the same opacity, its picture's own alpha of 0 notwithstanding.
TEST_P(PanelFadeRows, FollowsTheTable)
{
    ControlPanel panel;
    ASSERT_EQ(panel.create(), 0);
    for (const FadeStep& step : GetParam().steps) {
        setTime(step.t);
        switch (step.action) {
        case Update: panel.update({.time = step.t}); break;
        case Show: panel.show(); break;
        case Hide: panel.hide(); break;
        }
        SCOPED_TRACE(testing::Message() << "step at " << step.t << " s");
        EXPECT_EQ(fadeStateOf(panel.fade()), step.state);
        EXPECT_EQ(opacityOf(panel.panelQuad), step.opacity);
        EXPECT_EQ(opacityOf(panel.greenLedQuad), step.opacity);
        EXPECT_EQ(opacityOf(panel.redLedQuad), step.opacity);

        const Image image = drawn([&] { panel.render(); });
        EXPECT_NEAR(channel(image.at(PanelX, PanelY), 0), step.panelDrawn ? step.opacity : 0, 1);
        EXPECT_NEAR(channel(image.at(LedX, LedY), 8), step.opacity, 1);
        EXPECT_EQ(image.at(256, 300) & 0xFFFFFF, 0u) << "nothing below the panel";
    }
    panel.destroy();
}

INSTANTIATE_TEST_SUITE_P(Rows, PanelFadeRows, ::testing::ValuesIn(fadeRows),
                         [](const ::testing::TestParamInfo<FadeRow>& row) { return row.param.name; });

// --- The LED machine, on raw events --------------------------------------------

enum LedAction { LedUpdate, Green, Red, Steady, Blink, Flicker };

struct LedStep {
    LedAction action;
    double t; // LedUpdate only
    const char* state;
    char seen; // 'G' green, 'R' red, '-' dark
};

struct LedRow {
    const char* name;
    std::vector<LedStep> steps;
};

const LedRow ledRows[] = {
    {"SteadyGreenFromTheStart", {{LedUpdate, 0.0, "LedSteady", 'G'}, {Steady, 0, "LedSteady", 'G'}}},
    {"ColourEventsChangeOnlyTheColour",
     {{Red, 0, "LedSteady", 'R'}, {LedUpdate, 0.5, "LedSteady", 'R'}, {Green, 0, "LedSteady", 'G'}}},
    // 0.550000005 s is past 0.55 but not past its single-precision value.
    {"BlinkTogglesAfter055Seconds",
     {{Blink, 0, "LedBlinking", 'G'},
      {LedUpdate, 1.0, "LedBlinking", '-'},
      {LedUpdate, 1.550000005, "LedBlinking", '-'},
      {LedUpdate, 1.551, "LedBlinking", 'G'},
      {LedUpdate, 2.0, "LedBlinking", 'G'},
      {LedUpdate, 2.102, "LedBlinking", '-'},
      {Steady, 0, "LedSteady", 'G'}}},
    {"ColourChangesWhileBlinkingTheBlinkingGoesOn",
     {{Blink, 0, "LedBlinking", 'G'},
      {LedUpdate, 1.0, "LedBlinking", '-'},
      {Red, 0, "LedBlinking", '-'},
      {LedUpdate, 1.6, "LedBlinking", 'R'},
      {Green, 0, "LedBlinking", 'G'},
      {Blink, 0, "LedBlinking", 'G'},
      {Flicker, 0, "LedBlinking", 'G'}}},
    {"FlickerIgnoresTheLedEventsButTheColour",
     {{Flicker, 0, "LedFlicker", 'G'},
      {LedUpdate, 5.0, "LedFlicker", '-'},
      {LedUpdate, 5.0250000002, "LedFlicker", '-'}, // 0.025 in single precision is a little more
      {Steady, 0, "LedFlicker", '-'},
      {Blink, 0, "LedFlicker", '-'},
      {Flicker, 0, "LedFlicker", '-'},
      {Red, 0, "LedFlicker", '-'},
      {LedUpdate, 5.03, "LedFlicker", 'R'}}},
};

void PrintTo(const LedRow& row, std::ostream* out) { *out << row.name; }

class PanelLedTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ASSERT_EQ(panel.create(), 0);
        machine.panel = &panel;
    }

    void TearDown() override
    {
        panel.destroy();
        PanelTest::TearDown();
    }

    // What the LED square shows after the machine's render, with the
    // device's default states: the LED picture's colour, or black.
    char seen()
    {
        const D3DCOLOR colour =
            drawn([&] { machine.process_event(EventRender()); }).at(LedX, LedY) & 0xFFFFFF;
        return colour == LedGreen ? 'G' : colour == LedRed ? 'R' : colour == 0 ? '-' : '?';
    }

    ControlPanel panel; // only its quads are used
    PanelLed machine;
};

class PanelLedRows : public PanelLedTest, public ::testing::WithParamInterface<LedRow> {};

TEST_P(PanelLedRows, FollowsTheTable)
{
    machine.initiate();
    for (const LedStep& step : GetParam().steps) {
        switch (step.action) {
        case LedUpdate: machine.process_event(EventUpdate(step.t)); break;
        case Green: machine.process_event(EventLedGreen()); break;
        case Red: machine.process_event(EventLedRed()); break;
        case Steady: machine.process_event(EventLedSteady()); break;
        case Blink: machine.process_event(EventLedBlink()); break;
        case Flicker: machine.process_event(EventLedFlicker()); break;
        }
        SCOPED_TRACE(testing::Message() << "step " << (&step - GetParam().steps.data()));
        EXPECT_EQ(ledStateOf(machine), step.state);
        EXPECT_EQ(seen(), step.seen);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PanelLedRows, ::testing::ValuesIn(ledRows),
                         [](const ::testing::TestParamInfo<LedRow>& row) { return row.param.name; });

// Frames 18 ms apart: a toggle every second frame, dark first, eleven in all;
// the update of the eleventh returns to LedSteady, which draws the LED.
TEST_F(PanelLedTest, FlickerTogglesElevenTimesThenTurnsSteady)
{
    machine.initiate();
    machine.process_event(EventLedFlicker());
    std::string frames;
    for (int i = 0; i <= 21; ++i) {
        machine.process_event(EventUpdate(5.0 + 0.018 * i));
        const char shown = seen();
        if (ledStateOf(machine) == "LedFlicker")
            frames += shown == 'G' ? 'L' : shown == '-' ? '.' : '?';
        else
            frames += ledStateOf(machine) == "LedSteady" && shown == 'G' ? 'S' : '?';
    }
    EXPECT_EQ(frames, "..LL..LL..LL..LL..LLSS");
}

TEST_F(PanelLedTest, EventsBeforeInitiateDoNothing)
{
    machine.process_event(EventLedRed());
    machine.process_event(EventLedBlink());
    machine.process_event(EventUpdate(1.0));
    EXPECT_EQ(ledStateOf(machine), "none");
    EXPECT_EQ(seen(), '-');

    PanelFade fade;
    fade.panel = &panel;
    fade.process_event(EventShow());
    fade.process_event(EventUpdate(1.0));
    EXPECT_EQ(fadeStateOf(fade), "none");
    EXPECT_EQ(drawn([&] { fade.process_event(EventRender()); }).at(PanelX, PanelY) & 0xFFFFFF, 0u);
    EXPECT_EQ(opacityOf(panel.panelQuad), 255);

    // Started afterwards, the machine begins as if nothing had come before.
    machine.initiate();
    EXPECT_EQ(ledStateOf(machine), "LedSteady");
    EXPECT_EQ(seen(), 'G');
}

// --- The panel's notifications --------------------------------------------------

enum Notification { Playing, Paused, Stopped, TrackChange, Frame };

struct NotificationRow {
    const char* name;
    std::vector<Notification> notifications;
    const char* state;
    int colour;
};

const NotificationRow notificationRows[] = {
    {"PlayingIsSteadyGreen", {Stopped, Playing}, "LedSteady", LedLit::Green},
    {"PausedBlinksGreen", {Stopped, Playing, Paused}, "LedBlinking", LedLit::Green},
    {"PlayingAfterPausedIsSteady", {Paused, Playing}, "LedSteady", LedLit::Green},
    {"StoppedIsSteadyRed", {Playing, Paused, Stopped}, "LedSteady", LedLit::Red},
    {"ATrackChangeFlickers", {Playing, TrackChange}, "LedFlicker", LedLit::Green},
    // The pause is told during the flicker: the colour is taken, the blink
    // is not, and the flicker ends steady although playback is paused.
    {"PausingDuringAFlickerEndsSteady", {Playing, TrackChange, Paused, Frame}, "LedSteady", LedLit::Green},
    {"StoppingDuringAFlickerEndsSteadyRed", {Playing, TrackChange, Stopped, Frame}, "LedSteady", LedLit::Red},
};

void PrintTo(const NotificationRow& row, std::ostream* out) { *out << row.name; }

class PanelNotifications : public PanelTest, public ::testing::WithParamInterface<NotificationRow> {};

TEST_P(PanelNotifications, DriveTheLed)
{
    ControlPanel panel;
    panel.create();
    PlaybackObserver& observer = panel;
    double t = 1.0;
    for (Notification notification : GetParam().notifications) {
        switch (notification) {
        case Playing: observer.onPlaybackPlaying(); break;
        case Paused: observer.onPlaybackPaused(); break;
        case Stopped: observer.onPlaybackStopped(); break;
        case TrackChange: observer.onPlaybackTrackChange(); break;
        case Frame: // frames until a flicker is surely over
            for (int i = 0; i < 40; ++i, t += 0.018)
                panel.update({.time = t});
            break;
        }
    }
    EXPECT_EQ(ledStateOf(panel.led()), GetParam().state);
    EXPECT_EQ(panel.led().state_cast<const LedLit&>().colour, GetParam().colour);
    panel.destroy();
}

INSTANTIATE_TEST_SUITE_P(Rows, PanelNotifications, ::testing::ValuesIn(notificationRows),
                         [](const ::testing::TestParamInfo<NotificationRow>& row) { return row.param.name; });

// --- The panel as an effect -------------------------------------------------------

TEST_F(PanelTest, BeforeCreateNothingIsDrawnOrChanged)
{
    ControlPanel panel;
    panel.update({.time = 1.0});
    panel.show();
    panel.onPlaybackPaused();
    const Image image = drawn([&] { panel.render(); });
    EXPECT_EQ(image.at(PanelX, PanelY) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.at(LedX, LedY) & 0xFFFFFF, 0u);
    EXPECT_EQ(fadeStateOf(panel.fade()), "none");
    EXPECT_EQ(ledStateOf(panel.led()), "none");
}

} // namespace
