// The way-point graph overlay: the nodes give one blue line per connection, only while it is on.

#include <gtest/gtest.h>

#include "game/pedestrians/Nodes.h"
#include "platform/render/DebugLines.h"
#include "platform/render/DebugOverlay.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

TEST(NodeGraphOverlay, DrawsEachConnectionWhileSwitchedOnAndChangesNoPlay) {
    TestEngine t;
    GameObject& a = t.Make("A");
    GameObject& b = t.Make("B");
    GameObject& c = t.Make("C");
    b.transform().SetPosition({4, 0, 0});
    c.transform().SetPosition({0, 0, 4});
    a.AddComponent<Nodes>().connect_Nodes = {&b, &c};
    b.AddComponent<Nodes>().connect_Nodes = {&a};
    GameObject& switcher = t.Make("DebugOverlay");
    DebugOverlay& overlay = switcher.AddComponent<DebugOverlay>();
    overlay.SetEnabled(false);
    DebugLines& lines = t.engine.service<DebugLines>();

    t.Frames(1);
    EXPECT_FALSE(lines.nodeGraph);
    overlay.Toggle();
    EXPECT_TRUE(lines.nodeGraph);
    // Call the nodes' frame step directly: the service clears its lines at every frame's end.
    for (Nodes* n : t.engine.FindObjectsOfType<Nodes>())
        n->LateUpdate();
    ASSERT_EQ(lines.lines().size(), 3u);
    EXPECT_EQ(lines.lines()[0].from, (Vector3{0, 0, 0}));
    EXPECT_EQ(lines.lines()[0].to, (Vector3{4, 0, 0}));
    EXPECT_EQ(lines.lines()[1].to, (Vector3{0, 0, 4}));
    EXPECT_EQ(lines.lines()[2].to, (Vector3{0, 0, 0}));
    EXPECT_GT(lines.lines()[0].color.b, 0.9f);
    EXPECT_LT(lines.lines()[0].color.r, 0.3f);
    t.Frames(1);
    EXPECT_TRUE(lines.lines().empty());

    overlay.Toggle();
    EXPECT_FALSE(lines.nodeGraph);
    for (Nodes* n : t.engine.FindObjectsOfType<Nodes>())
        n->LateUpdate();
    EXPECT_TRUE(lines.lines().empty());
    EXPECT_EQ(t.log.Count(LogLevel::Warning), 0);
}

} // namespace
} // namespace tk
