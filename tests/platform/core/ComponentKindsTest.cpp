#include <gtest/gtest.h>

#include "platform/core/ComponentType.h"
#include "platform/core/CoreTestKit.h"

using namespace platform;
using namespace coretest;

namespace {

class ComponentKindsTest : public EngineTest {};

struct Shape : Component {};
struct Box : Shape {};
struct Label : Component {};

TEST_F(ComponentKindsTest, MaskNamesEachKindAClassIsAndAgreesWithIsA) {
    GameObject* go = GameObject::Create("kinds");
    const Component* shape = go->AddComponent<Shape>();
    const Component* box = go->AddComponent<Box>();
    const Component* label = go->AddComponent<Label>();
    struct Case {
        const Component* c;
        uint32_t mask;  // Shape, Box, Label
    };
    // Twice over: the second round reads what the first worked out for each class.
    for (int round = 0; round < 2; ++round) {
        for (const Case& k : {Case{shape, 0b001}, Case{box, 0b011}, Case{label, 0b100}}) {
            EXPECT_EQ((KindsOf<Shape, Box, Label>(k.c->Type(), *k.c)), k.mask) << "round " << round;
            // Another list of kinds keeps answers of its own.
            EXPECT_EQ((KindsOf<Label, Shape>(k.c->Type(), *k.c)), ((k.mask >> 2) & 1) | ((k.mask & 1) << 1));
            EXPECT_EQ(IsA<Shape>(k.c->Type(), *k.c), (k.mask & 1) != 0);
            EXPECT_EQ(IsA<Box>(k.c->Type(), *k.c), (k.mask & 2) != 0);
        }
    }
    // With no class known the cast still answers.
    EXPECT_EQ((KindsOf<Shape, Box, Label>(nullptr, *box)), 0b011u);
    EXPECT_EQ(go->GetComponent<Shape>(), shape);
    EXPECT_EQ(go->GetComponent<Box>(), box);
}

}  // namespace
