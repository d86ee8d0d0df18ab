// The mechanic's idle worker is "move" in scene files: the registry makes an IdleWorker of that name,
// and the component reports it as its type name.

#include <gtest/gtest.h>

#include "game/stations/IdleWorker.h"
#include "platform/core/TypeRegistry.h"

namespace tk {
namespace {

TEST(IdleWorker, ScenesNameItMove) {
    const TypeInfo* type = TypeRegistry::Get().Find("move");
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->create);
    std::unique_ptr<Component> made = type->create();
    EXPECT_NE(dynamic_cast<IdleWorker*>(made.get()), nullptr);
    EXPECT_EQ(TypeRegistry::Get().Find("IdleWorker"), nullptr) << "the C++ name is not a scene name";
}

} // namespace
} // namespace tk
