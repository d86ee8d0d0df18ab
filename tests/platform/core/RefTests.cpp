/*
 * Checks references that notice when their target is gone, and how copying an object redirects
 * them. The test component dereferences target in each Update; while that is unset it throws, and
 * the engine logs the error and abandons the call. Counters before and after the dereference show
 * how far each call got. Error lines name the field and its owner, so a label has to outlast
 * assignment. Instantiate turns references within the copied tree towards the copy and leaves the
 * others alone.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "support/TestEngine.h"

namespace tk {

// Uses a reference every frame that the scene may leave unset.
class RefUser : public Component {
public:
    Ref<GameObject> target;
    Ref<RefUser> partner;
    std::vector<Ref<GameObject>> targets;
    int updates = 0;
    int completed = 0;
    void Update() override {
        ++updates;
        target->SetActive(true); // throws MissingReference while unset
        ++completed;
    }
    // Goes through target as well, so with target unset the failure belongs to this component's
    // field, whoever made the call.
    void Poke() { target->name = "poked"; }
};

TK_COMPONENT(RefUser) {
    r.field("target", &RefUser::target);
    r.field("partner", &RefUser::partner);
    r.field("targets", &RefUser::targets);
    r.op("Poke", &RefUser::Poke);
}

namespace {

using test::TestEngine;

static_assert(sizeof(Ref<GameObject>) <= 32, "a Ref stays a small value");
// A growing vector moves copyable elements only if their move cannot throw; otherwise it copies
// them.
static_assert(std::is_nothrow_move_constructible_v<Ref<GameObject>>);

TEST(Ref, ReadsAsNullOnceItsTargetIsDestroyed) {
    TestEngine t;
    GameObject& o = t.Make("Target");
    auto& c = o.AddComponent<RefUser>();
    Ref<GameObject> toObject(&o);
    Ref<RefUser> toComponent(&c);
    // A Ref converted to the base type must go null along with the one it came from.
    Ref<Component> upcast = toComponent;
    t.engine.Destroy(o);
    t.Frames(1);
    EXPECT_FALSE(toObject);
    EXPECT_FALSE(toComponent);
    EXPECT_FALSE(upcast);
    // A new object in the same slot is not mistaken for the old one.
    GameObject& reused = t.Make("New");
    EXPECT_FALSE(toObject);
    EXPECT_NE(toObject.get(), &reused);
}

TEST(Ref, NullDereferenceIsLoggedOnceAndAbandonsOnlyThatCall) {
    TestEngine t;
    GameObject& broken = t.Make("Broken");
    auto& bad = broken.AddComponent<RefUser>();
    GameObject& fine = t.Make("Fine");
    auto& good = fine.AddComponent<RefUser>();
    // Points at its own object, so good completes each Update while bad fails on its unset target.
    good.target = &fine;
    t.Frames(3);
    EXPECT_EQ(bad.updates, 3) << "the failing component is called again next frame";
    EXPECT_EQ(bad.completed, 0);
    EXPECT_EQ(good.completed, 3) << "other components go on";
    auto errors = t.log.Of(LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u) << "one line per abandoned call";
    EXPECT_EQ(errors[0],
              "MissingReference: field 'target' of RefUser on 'Broken' is not set or was destroyed; "
              "Update abandoned");
}

TEST(Ref, ErrorNamesTheOwnerOfTheFieldWhenAnotherComponentCalledIt) {
    TestEngine t;
    auto& callee = t.Make("Callee").AddComponent<RefUser>();
    callee.SetEnabled(false);
    auto& caller = t.Make("Caller").AddComponent<RefUser>();
    caller.target = &caller.gameObject();
    caller.partner = &callee;
    // caller.partner is set, so the failure comes inside Poke, at callee's own unset target. The
    // line must name both the field's owner and the component the call was guarded for.
    t.engine.Guard(&caller, "bound call", [&] { caller.partner->Poke(); });
    ASSERT_EQ(t.log.Count(LogLevel::Error), 1);
    std::string line = t.log.Of(LogLevel::Error)[0];
    EXPECT_NE(line.find("field 'target' of RefUser on 'Callee'"), std::string::npos) << line;
    EXPECT_NE(line.find("called from RefUser on 'Caller'"), std::string::npos) << line;
}

TEST(Ref, AssignmentKeepsTheFieldLabel) {
    TestEngine t;
    auto& u = t.Make("U").AddComponent<RefUser>();
    Ref<GameObject> other; // unlabelled
    u.target = other;
    u.SetEnabled(false);
    // other is empty, so target is still unset and the dereference fails. The message can name the
    // field only if the label survived the assignment.
    t.engine.Guard(&u, "test", [&] { u.target->SetActive(false); });
    EXPECT_TRUE(t.log.Contains("field 'target'"));
}

TEST(Instantiate, RefsInsideTheCopyPointIntoTheCopyOthersStay) {
    TestEngine t;
    GameObject& outside = t.Make("Outside");
    GameObject& root = t.Make("Template");
    GameObject& child = t.Make("Child", &root);
    auto& user = root.AddComponent<RefUser>();
    user.target = &child;
    user.partner = &user;
    // One target inside the copied tree and one outside, to show both outcomes in a single list.
    user.targets = {Ref<GameObject>(&child), Ref<GameObject>(&outside)};
    root.SetActive(false);

    GameObject& copy = t.engine.Instantiate(root);
    EXPECT_NE(&copy, &root);
    EXPECT_FALSE(copy.activeSelf()) << "the copy keeps the template's active flag";
    Ref<RefUser> cu = copy.GetComponent<RefUser>();
    ASSERT_TRUE(cu);
    GameObject* copiedChild = copy.transform().Find("Child");
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_EQ(cu->target.get(), copiedChild);
    // partner pointed at the template's own component, so in the copy it must point at the copied
    // one.
    EXPECT_EQ(cu->partner.get(), cu.get());
    EXPECT_EQ(cu->targets[0].get(), copiedChild);
    EXPECT_EQ(cu->targets[1].get(), &outside);
    EXPECT_EQ(user.target.get(), &child) << "the template is unchanged";
}

TEST(Instantiate, AnActiveCopyWakesAtOnceAndStartsNextFrame) {
    TestEngine t;
    GameObject& root = t.Make("Template");
    auto& user = root.AddComponent<RefUser>();
    user.target = &root;
    // This frame brings the template's updates to 1. The copy takes over that 1, still has it
    // right after Instantiate because no Update has run on it, and reaches 2 with the next frame.
    t.Frames(1);
    GameObject& copy = t.engine.Instantiate(root, Vector3{1, 2, 3}, Quaternion::identity());
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.transform().position(), (Vector3{1, 2, 3}));
    Ref<RefUser> copied = copy.GetComponent<RefUser>();
    EXPECT_EQ(copied->updates, 1) << "fields are copied from the template";
    EXPECT_EQ(copied->target.get(), &copy) << "a ref to the template's own object points at the copy";
    t.Frames(1);
    EXPECT_EQ(copied->updates, 2);
}

} // namespace
} // namespace tk
