#include <gtest/gtest.h>

#include "platform/services/AdsKit.h"
#include "platform/services/ConsentPrompt.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

struct PromptFixture {
    test::TestEngine t;
    /// A menu scene holding the prompt; build index 0.
    PromptFixture() {
        t.engine.scenes().AddCodeScene(
            0, "menu", [](Engine& e) { e.CreateGameObject("ConsentPrompt").AddComponent<ConsentPrompt>(); });
    }
    void LoadMenu() {
        t.engine.LoadSceneNow(0);
        t.Frames(1);
    }
    ConsentPrompt* prompt() {
        for (const auto& o : t.engine.objects())
            if (o->name == "ConsentPrompt") return o->GetComponent<ConsentPrompt>().get();
        return nullptr;
    }
};

TEST(ConsentPrompt, TheFirstStartAsksAndStopsGameTimeUntilAnswered) {
    for (bool accept : {true, false}) {
        PromptFixture f;
        f.LoadMenu();
        ConsentPrompt* prompt = f.prompt();
        EXPECT_TRUE(prompt->pending());
        EXPECT_EQ(f.t.engine.time().timeScale(), 0);
        EXPECT_TRUE(prompt->gameObject().activeSelf()) << "the question is on screen";
        if (accept)
            prompt->Accept();
        else
            prompt->Decline();
        EXPECT_EQ(f.t.engine.store().getInt("setConsent", -1), accept ? 1 : 0);
        EXPECT_EQ(f.t.engine.service<AdsKit>().consent(), accept);
        EXPECT_EQ(f.t.engine.time().timeScale(), 1);
        EXPECT_FALSE(prompt->gameObject().activeSelf());
        EXPECT_FALSE(prompt->pending());
    }
}

TEST(ConsentPrompt, AnAnsweredQuestionIsNotAskedAgainAndTimeRunsAgain) {
    PromptFixture f;
    f.LoadMenu();
    f.prompt()->Decline();
    // A level left from its paused panel leaves the time scale at 0.
    f.t.engine.time().SetTimeScale(0);
    f.LoadMenu();
    EXPECT_FALSE(f.prompt()->pending());
    EXPECT_EQ(f.t.engine.time().timeScale(), 1);
    EXPECT_FALSE(f.prompt()->gameObject().activeSelf());
    f.prompt()->Accept();
    EXPECT_EQ(f.t.engine.store().getInt("setConsent", -1), 0) << "a late answer changes nothing";
    EXPECT_TRUE(f.t.log.Contains("no consent question is open"));
}

TEST(ConsentPrompt, TheKitsOwnKeyIsNoneOfTheGamesKeys) {
    for (const char* gameKey : {"maxLevels", "Graphics", "setConsent"})
        EXPECT_NE(std::string(ConsentPrompt::kAskedKey), gameKey);
    PromptFixture f;
    f.LoadMenu();
    f.prompt()->Accept();
    EXPECT_FALSE(f.t.engine.store().hasKey("maxLevels"));
    EXPECT_FALSE(f.t.engine.store().hasKey("Graphics"));
}

} // namespace
} // namespace tk
