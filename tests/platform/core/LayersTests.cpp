// Layers by name: the engine's own from the start, a game's named once before its scenes load, and a
// name that would make a scene file ambiguous refused.

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Layers.h"

namespace tk {
namespace {

TEST(Layers, TheEnginesOwnAreNamedAndTheRestAreNumbers) {
    // The first entry spells out std::pair to fix the element type; the bare braces after it take
    // that type.
    for (auto [name, layer] :
         {std::pair{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}}) {
        EXPECT_EQ(Layers::NameToLayer(name), layer) << name;
        EXPECT_EQ(Layers::LayerToName(layer), name);
    }
    // A layer without a name gives its number as text, so 3, a gap among the engine's layers,
    // reads "3".
    EXPECT_EQ(Layers::LayerToName(3), "3");
    EXPECT_EQ(Layers::LayerToName(31), "31");
    EXPECT_EQ(Layers::NameToLayer(""), std::nullopt) << "an unnamed layer is not found by an empty name";
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), std::nullopt);
}

// Names belong to Layers as a whole and not to an object, so "TestOverlay" stays on 30 after this
// test.
TEST(Layers, AGameNamesItsOwnOnceAndAmbiguousNamesAreRefused) {
    ASSERT_TRUE(Layers::Name(30, "TestOverlay"));
    EXPECT_TRUE(Layers::Name(30, "TestOverlay")) << "the same name again changes nothing";
    EXPECT_EQ(Layers::NameToLayer("TestOverlay"), 30);
    EXPECT_EQ(Layers::LayerToName(30), "TestOverlay");
    struct Case {
        int layer;
        const char* name;
        const char* why;
    };
    // Each case breaks one rule. kFirstGameLayer - 1 and kCount lie just outside the two ends of
    // the range a game may name.
    for (const Case& c :
         {Case{30, "TestOther", "the layer has a name"}, Case{29, "TestOverlay", "the name is taken"},
          Case{29, "UI", "the engine's name"}, Case{5, "TestUi", "an engine layer"},
          Case{Layers::kFirstGameLayer - 1, "TestLow", "below the game's range"},
          Case{Layers::kCount, "TestHigh", "above the range"}, Case{29, "", "no name"}}) {
        EXPECT_THROW(Layers::Name(c.layer, c.name), std::invalid_argument) << c.why;
        // Layer 29 must stay unnamed after each case, or a later case on 29 could be refused for
        // having a name already and not for its own reason.
        EXPECT_EQ(Layers::LayerToName(29), "29") << c.why << ": nothing changed";
    }
    // The refused "TestOther" has not replaced the first name.
    EXPECT_EQ(Layers::LayerToName(30), "TestOverlay");
    EXPECT_EQ(Layers::NameToLayer("UI"), Layers::kUI);
}

} // namespace
} // namespace tk
