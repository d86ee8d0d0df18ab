/*
 * A CachedComponent is held against a plain GetComponent, which serves as the truth. One test
 * takes a single cache through a list of changes to two objects; the other destroys an object the
 * cache has answered for and asks about new ones made afterwards.
 */
#include <gtest/gtest.h>

#include "platform/core/CachedComponent.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

class Wheel : public Component {};
class Stick : public Component {};

// The cache answers as GetComponent does after every way an object's components can change.
TEST(CachedComponent, AnswersAsGetComponentThroughEveryChange) {
    // Steps build on each other: each starts from the objects and the cache as the previous one
    // left them, so their order matters.
    struct Step {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and get the engine and both
        // objects as arguments.
        void (*change)(TestEngine&, GameObject& a, GameObject& b);
        bool onB; ///< ask about object b instead of a
    };
    const Step steps[] = {
        {"none yet", [](TestEngine&, GameObject&, GameObject&) {}, false},
        {"another kind added", [](TestEngine&, GameObject& a, GameObject&) { a.AddComponent<Stick>(); },
         false},
        {"the kind added", [](TestEngine&, GameObject& a, GameObject&) { a.AddComponent<Wheel>(); }, false},
        {"a second one added", [](TestEngine&, GameObject& a, GameObject&) { a.AddComponent<Wheel>(); },
         false},
        {"asked about another object",
         [](TestEngine&, GameObject&, GameObject& b) { b.AddComponent<Wheel>(); }, true},
        {"back to the first", [](TestEngine&, GameObject&, GameObject&) {}, false},
        {"the first being destroyed",
         [](TestEngine& t, GameObject& a, GameObject&) { t.engine.Destroy(*a.GetComponent<Wheel>()); },
         false},
        {"the frame ends: it is gone", [](TestEngine& t, GameObject&, GameObject&) { t.Frames(1); }, false},
        {"the last one destroyed too",
         [](TestEngine& t, GameObject& a, GameObject&) {
             // The first Wheel went in the step before, so this is the second one; with it gone, a
             // has none while b still has its own.
             t.engine.Destroy(*a.GetComponent<Wheel>());
             t.Frames(1);
         },
         false},
    };
    TestEngine t;
    GameObject& a = t.Make("A");
    GameObject& b = t.Make("B");
    CachedComponent<Wheel> cache;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(t, a, b);
        GameObject& asked = s.onB ? b : a;
        // The first call may have to look the component up anew; the second, with nothing changed
        // between, checks what the cache kept.
        EXPECT_EQ(cache.Of(&asked), asked.GetComponent<Wheel>().get());
        EXPECT_EQ(cache.Of(&asked), asked.GetComponent<Wheel>().get()) << "asked again";
    }
    EXPECT_EQ(cache.Of(nullptr), nullptr);
}

// An object destroyed and another made where it lived is another object to the cache.
TEST(CachedComponent, AnObjectMadeInTheRoomOfADestroyedOneIsAskedAfresh) {
    TestEngine t;
    CachedComponent<Wheel> cache;
    GameObject& first = t.Make("First");
    first.AddComponent<Wheel>();
    ASSERT_NE(cache.Of(&first), nullptr);
    t.engine.Destroy(first);
    // The frame has to end for the destroyed object to be really gone and its room free for
    // another.
    t.Frames(1);
    // The new objects stay alive, so each needs its own room, which gives several chances to land
    // where the first one was. A cache going by address alone would then hand out the old Wheel.
    for (int i = 0; i < 8; ++i) {
        GameObject& other = t.Make("Other");
        EXPECT_EQ(cache.Of(&other), nullptr) << "made " << i;
    }
}

} // namespace
} // namespace tk
