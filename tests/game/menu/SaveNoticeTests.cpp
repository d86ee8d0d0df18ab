// The notice that progress is not being saved, on the project's own scenes: it comes up once per run
// with the store's reason, only while game time runs, for its seconds, and one notice serves the menu
// and the levels.

#include <gtest/gtest.h>

#include "game/menu/SaveNotice.h"
#include "platform/core/MemoryStore.h"
#include "platform/ui/Text.h"
#include "support/MenuScene.h"

namespace tk {
namespace {

// A store in memory that can be told to stop keeping what it is given, as a full disk would.
class FlakyStore : public MemoryStore {
public:
    StorePersistence state;
    [[nodiscard]] StorePersistence persistence() const override { return state; }
};

struct NoticeFixture : test::MenuScene {
    NoticeFixture() {
        auto owned = std::make_unique<FlakyStore>();
        store = owned.get();
        store->setInt(ConsentPrompt::kAskedKey, 1);
        t.engine.tracedStore().SetBackend(std::move(owned));
    }
    [[nodiscard]] bool Up() const { return Shown("SaveNoticePanel"); }
    [[nodiscard]] std::string Reason() const { return Obj("SaveNoticeReason")->GetComponent<Text>()->text(); }
    [[nodiscard]] int Notices() const {
        int n = 0;
        for (const auto& o : t.engine.objects())
            n += !o->isDestroying() && o->GetComponent<SaveNotice>();
        return n;
    }
    FlakyStore* store = nullptr;
};

TEST(SaveNotice, ComesUpOnceWithTheStoresReasonForItsSecondsOfRunningTime) {
    NoticeFixture f;
    f.Start();
    f.t.Seconds(2);
    EXPECT_FALSE(f.Up()) << "nothing to say while the store keeps what it is given";
    f.store->state = {false, "the disk is full"};
    f.t.Frames(1);
    ASSERT_TRUE(f.Up());
    EXPECT_EQ(f.Reason(), "The disk is full.");
    f.t.Seconds(7.5);
    EXPECT_TRUE(f.Up());
    f.t.Seconds(0.6);
    EXPECT_FALSE(f.Up()) << "gone after eight seconds";
    f.store->state = {};
    f.t.Frames(1);
    f.store->state = {false, "the data folder cannot be written"};
    f.t.Seconds(2);
    EXPECT_FALSE(f.Up()) << "once per run";
}

TEST(SaveNotice, WaitsWhileGameTimeIsStoppedAndCountsOnlyItsTimeOnScreen) {
    NoticeFixture f;
    f.store->state = {false, "the disk is full"};
    f.Start();
    f.t.Seconds(3);
    ASSERT_TRUE(f.Up());
    int prompt = 0;
    f.t.engine.time().BeginStop(&prompt); // the exit prompt or a video over the game
    f.t.Frames(1);
    EXPECT_FALSE(f.Up()) << "it never lies over what stops the game";
    f.t.Seconds(20);
    f.t.engine.time().EndStop(&prompt);
    f.t.Frames(1);
    EXPECT_TRUE(f.Up()) << "back for the rest of its time";
    f.t.engine.time().SetTimeScale(0); // a pause or a level panel
    f.t.Seconds(10);
    EXPECT_FALSE(f.Up());
    f.t.engine.time().SetTimeScale(1);
    f.t.Seconds(4.5);
    EXPECT_TRUE(f.Up());
    f.t.Seconds(1);
    EXPECT_FALSE(f.Up());
}

TEST(SaveNotice, OneNoticeServesTheMenuAndEveryLevel) {
    NoticeFixture f;
    f.store->state = {false, "the disk is full"};
    f.Start();
    f.t.Seconds(1);
    ASSERT_TRUE(f.Up());
    for (int scene : {1, 0, 2, 0}) {
        SCOPED_TRACE(scene);
        f.t.engine.LoadSceneNow(scene);
        f.t.Frames(2);
        EXPECT_EQ(f.Notices(), 1) << "the copies each scene brings go";
    }
    f.t.engine.time().SetTimeScale(1); // past the tutorial of a level
    f.t.Seconds(8);
    EXPECT_FALSE(f.Up());
    f.t.engine.LoadSceneNow(1);
    f.t.Seconds(3);
    EXPECT_FALSE(f.Up()) << "the level loaded afterwards does not bring it back";
}

} // namespace
} // namespace tk
