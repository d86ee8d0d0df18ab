/*
 * Checks that a button ignores further taps while a sequence started by its own click is still
 * running, and that plain clicks are not held back. Taps go in by element name through the
 * engine's input queue, the button's binding calls an operation on the probe, and the probe's
 * counters show what got through.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "support/TestEngine.h"
#include "support/UiElements.h"

namespace tk {

// What the buttons of these tests call: one operation that starts a fade-like sequence, one that
// does its work at once.
class ButtonOnceProbe : public Component {
public:
    int fadesStarted = 0;
    int fadesDone = 0;
    int plain = 0;
    void Fade() {
        ++fadesStarted;
        StartSequence(FadeOut());
    }
    void Plain() { ++plain; }

private:
    Sequence FadeOut() {
        co_await WaitForSecondsRealtime(1.0);
        ++fadesDone;
    }
};

TK_COMPONENT(ButtonOnceProbe) {
    // Bindings find an operation by this string, so it has to match the op passed to MakeButton.
    r.op("Fade", &ButtonOnceProbe::Fade);
    r.op("Plain", &ButtonOnceProbe::Plain);
}

namespace {

struct ButtonOnceFixture {
    test::TestEngine t;
    GameObject& probeObject = t.Make("Probe");
    ButtonOnceProbe& probe = probeObject.AddComponent<ButtonOnceProbe>();
    GameObject& canvas = t.Make("Canvas");

    ButtonOnceFixture() { canvas.AddComponent<Canvas>(); }
    Button& MakeButton(const std::string& name, const char* op, float x) {
        Button& b = test::MakeElement(t, name, {x, 0, 100, 50}, canvas).AddComponent<Button>();
        Binding call;
        call.target = &probeObject;
        call.component = "ButtonOnceProbe";
        call.op = op;
        b.onClick.calls.push_back(call);
        return b;
    }
    void Tap(const std::string& name) {
        // Press and release go in on separate frames, so one tap takes two frames. The name picks
        // the target, which leaves the position empty.
        t.engine.input().QueuePointer({true, name, {}, 0});
        t.Frames(1);
        t.engine.input().QueuePointer({false, name, {}, 0});
        t.Frames(1);
    }
};

TEST(ButtonOnce, ASecondTapWhileTheClicksSequenceRunsIsIgnored) {
    ButtonOnceFixture f;
    f.MakeButton("Next", "Fade", 0);
    f.MakeButton("Other", "Fade", 200);
    f.t.Frames(1);
    f.Tap("Next");
    f.Tap("Next");
    f.Tap("Next");
    EXPECT_EQ(f.probe.fadesStarted, 1) << "a double tap acts once";
    f.Tap("Other");
    EXPECT_EQ(f.probe.fadesStarted, 2) << "another button is not held up";
    // The four taps take eight frames, about 0.13 s, so both one-second waits are still running
    // here; a tick of 1.1 s ends them both.
    f.t.engine.Tick(1.1);
    EXPECT_EQ(f.probe.fadesDone, 2);
    f.Tap("Next");
    EXPECT_EQ(f.probe.fadesStarted, 3) << "once its sequence is over the button acts again";
}

TEST(ButtonOnce, ClicksThatStartNothingLastingAllCount) {
    ButtonOnceFixture f;
    f.MakeButton("Sound", "Plain", 0);
    f.t.Frames(1);
    for (int i = 0; i < 3; ++i)
        f.Tap("Sound");
    EXPECT_EQ(f.probe.plain, 3);
}

} // namespace
} // namespace tk
