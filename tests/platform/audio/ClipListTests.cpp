// The clip list a game's sounds come with: read whole when well formed, and a bad line named by its
// file and line, with the lines before it kept.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"

namespace tk {
namespace {

// The text mixes in what the reader must pass over: a comment, an empty line, leading spaces and a
// carriage return before the line end. 3600 is the longest length allowed; the next test has 3601
// refused.
TEST(ClipList, AWellFormedListGivesEveryClipItsLength) {
    std::vector<AudioClip> clips;
    std::string problem;
    ASSERT_TRUE(
        ReadClipList("# sounds\n\nclick 0.2\n  tone_2 64.0\r\nlong 3600\n", "clips.txt", clips, problem))
        << problem;
    EXPECT_EQ(clips, (std::vector<AudioClip>{{"click", 0.2f}, {"tone_2", 64.0f}, {"long", 3600.0f}}));
    EXPECT_EQ(problem, "");
}

TEST(ClipList, ABadLineIsNamedAndTheLinesBeforeItAreKept) {
    struct Case {
        const char* line;
        const char* says;
    };
    for (const Case& c :
         {Case{"tone", "expected a clip name and its length"},
          Case{"tone 1.0 loud", "expected a clip name and its length"},
          Case{"tone 1.0s", "expected a clip name and its length"},
          Case{"tone nan", "expected a clip name and its length"}, Case{"Tone 1.0", "lower-case letters"},
          Case{"tone.ogg 1.0", "lower-case letters"}, Case{"tone 0", "more than 0"},
          Case{"tone -1", "more than 0"}, Case{"tone 3601", "at most 3600"},
          Case{"click 0.5", "listed twice (first on line 1)"}}) {
        std::vector<AudioClip> clips;
        std::string problem;
        EXPECT_FALSE(ReadClipList(std::string("click 0.2\n# a comment\n") + c.line + "\nlast 1\n",
                                  "sounds/clips.txt", clips, problem))
            << c.line;
        EXPECT_NE(problem.find("sounds/clips.txt:3: "), std::string::npos) << c.line << ": " << problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.line << ": " << problem;
        // The well-formed "last 1" after the bad line must be absent: reading stops at the first
        // problem.
        EXPECT_EQ(clips, (std::vector<AudioClip>{{"click", 0.2f}})) << c.line;
    }
}

TEST(ClipList, TheGamesListIsReadWholeAndRegisterAddsToIt) {
    EXPECT_EQ(AudioClip::ListProblem(), "");
    EXPECT_FALSE(AudioClip::All().empty());
    EXPECT_EQ(AudioClip::Find("no_such_clip"), std::nullopt);
    // The name is one the game's list does not hold, so that finding it proves Register added it.
    AudioClip::Register("test_only_clip", 0.25f);
    // An assert, because the next line dereferences the result.
    ASSERT_TRUE(AudioClip::Find("test_only_clip"));
    EXPECT_EQ(AudioClip::Find("test_only_clip")->length, 0.25f);
}

} // namespace
} // namespace tk
