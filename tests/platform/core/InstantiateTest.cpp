/*
 * Checks what a clone is made of, where it is placed and when it wakes. The fixture builds a
 * two-level template whose probes refer to each other and to one object outside the tree, and the
 * tests clone it into the active scene. References into the tree must lead to the clone's own
 * parts, while the one leading out stays as it was. The last test covers the lookup of components
 * in children, which the others rely on.
 */
#include <gtest/gtest.h>

#include "platform/core/CoreTestKit.h"
#include "platform/core/ReflectProbe.h"

using namespace platform;
using namespace coretest;

namespace {

// Templates live in a scene of their own that never goes live, as the content layer keeps them.
class InstantiateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        store_ = std::make_unique<Scene>("Templates");
        // While this is set, new objects go into the template scene and stay asleep. It is cleared
        // at the end, so that what a test creates goes live.
        SceneManager::SetCreationScene(store_.get());
        outside_ = GameObject::Create("Outside");
        root_ = GameObject::Create("Root");
        root_->transform().localPosition({1, 0, 0});
        root_->transform().localEulerAngles({270, 0, 0});
        rootProbe_ = root_->AddComponent<ReflectProbe>();
        child_ = GameObject::Create("Child", &root_->transform());
        childProbe_ = child_->AddComponent<ReflectProbe>();
        rootProbe_->speed = 7;
        rootProbe_->target = child_;
        rootProbe_->other = childProbe_;
        childProbe_->target = outside_;  // outside the tree: kept as it is
        // The two probes point at each other, so a copy has to resolve a reference up the tree as
        // well as one down it.
        childProbe_->other = rootProbe_;
        SceneManager::SetCreationScene(nullptr);
    }
    void TearDown() override {
        // The scene holds objects made under the current engine, so it goes before the base class
        // drops that engine.
        store_.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<Scene> store_;
    GameObject* outside_ = nullptr;
    GameObject* root_ = nullptr;
    GameObject* child_ = nullptr;
    ReflectProbe* rootProbe_ = nullptr;
    ReflectProbe* childProbe_ = nullptr;
};

TEST_F(InstantiateTest, CloneHasItsOwnStateAndReferencesIntoItself) {
    GameObject* clone = Instantiate(*root_);
    ASSERT_NE(clone, root_);
    EXPECT_EQ(clone->scene(), &SceneManager::GetActiveScene());
    EXPECT_TRUE(clone->activeInHierarchy());
    EXPECT_FALSE(root_->activeInHierarchy()) << "the template stays asleep";

    auto* probe = clone->GetComponent<ReflectProbe>();
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(probe, rootProbe_);
    ASSERT_EQ(clone->transform().childCount(), 1);
    GameObject* cloneChild = &clone->transform().GetChild(0)->gameObject();
    auto* childProbe = cloneChild->GetComponent<ReflectProbe>();
    ASSERT_NE(childProbe, nullptr);

    EXPECT_EQ(probe->speed, 7);
    EXPECT_EQ(probe->target.get(), cloneChild);
    EXPECT_EQ(probe->other.get(), childProbe);
    EXPECT_EQ(childProbe->other.get(), probe);
    EXPECT_EQ(childProbe->target.get(), outside_);

    probe->speed = 1;
    Frames(3);
    EXPECT_EQ(rootProbe_->speed, 7);
    // Three frames give the clone three updates and the template none, as the template's scene
    // never goes live.
    EXPECT_EQ(probe->updates, 3);
    EXPECT_EQ(rootProbe_->updates, 0);

    GameObject* second = Instantiate(*clone);
    auto* secondProbe = second->GetComponent<ReflectProbe>();
    EXPECT_EQ(secondProbe->speed, 1) << "a clone of a live object copies its state now";
    EXPECT_EQ(secondProbe->updates, 3);
    EXPECT_EQ(secondProbe->target.get(), &second->transform().GetChild(0)->gameObject());
    // If the second clone still pointed at the first one's child, its reference would turn empty
    // here.
    Destroy(clone);
    EXPECT_TRUE(secondProbe->target) << "the second clone does not point into the first";
}

TEST_F(InstantiateTest, PlacementOfTheClone) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().localPosition({10, 0, 0});

    GameObject* plain = Instantiate(*root_);
    EXPECT_EQ(plain->transform().position(), Vector3(1, 0, 0));
    // At 270 degrees about x, several triples of angles describe the same rotation, so angles
    // worked out again from a quaternion need not match these.
    EXPECT_EQ(plain->transform().eulerAngles(), Vector3(270, 0, 0)) << "exact angles survive the copy";

    GameObject* placed = Instantiate(*root_, Vector3{0, 5, 0}, Quaternion::identity(), &parent->transform());
    EXPECT_EQ(placed->transform().parent(), &parent->transform());
    // With the parent at x = 10, values taken as local would have put the clone at (10, 5, 0).
    EXPECT_EQ(placed->transform().position(), Vector3(0, 5, 0)) << "position and rotation are world values";

    // Given only a parent, the template's own placement is taken relative to that parent.
    GameObject* under = Instantiate(*root_, &parent->transform());
    EXPECT_EQ(under->transform().parent(), &parent->transform());
    EXPECT_EQ(under->transform().localPosition(), Vector3(1, 0, 0));
    // Parent 10 plus the template's local 1 gives 11 on x.
    EXPECT_EQ(under->transform().position(), Vector3(11, 0, 0));
    EXPECT_EQ(under->transform().localEulerAngles(), Vector3(270, 0, 0));
}

TEST_F(InstantiateTest, CloneWakesUpOnlyOnceItsWholeTreeExists) {
    store_->objects();
    SceneManager::SetCreationScene(store_.get());
    GameObject* proto = GameObject::Create("Proto");
    AddRecorder(proto, "R", {.awake = [](Recorder& r) {
                    // In Awake the clone's children and their components are there already.
                    auto* probe = r.GetComponentInChildren<ReflectProbe>();
                    // Only the kid carries a probe, so finding one on another object shows that
                    // the child and its component exist already.
                    Note(probe && &probe->gameObject() != &r.gameObject() ? "child found" : "child missing");
                }});
    GameObject* kid = GameObject::Create("Kid", &proto->transform());
    kid->AddComponent<ReflectProbe>();
    AddRecorder(kid, "K");
    SceneManager::SetCreationScene(nullptr);
    // Recorders log from Awake on, so an empty log shows that building a template wakes nothing.
    EXPECT_EQ(TakeLog(), Log{});
    Instantiate(*proto);
    // The kid exists during R.Awake, yet its own Awake waits until the parent's components are
    // enabled.
    EXPECT_EQ(TakeLog(), (Log{"R.Awake", "child found", "R.OnEnable", "K.Awake", "K.OnEnable"}));
}

TEST_F(InstantiateTest, GetComponentInChildrenSkipsInactiveDescendantsUnlessAsked) {
    // Root -> Off (inactive, has a probe) -> Deep (active self, has a probe); Root -> On -> Leaf (probe).
    GameObject* root = GameObject::Create("Root");
    GameObject* off = GameObject::Create("Off", &root->transform());
    auto* offProbe = off->AddComponent<ReflectProbe>();
    off->SetActive(false);
    GameObject* deep = GameObject::Create("Deep", &off->transform());
    deep->AddComponent<ReflectProbe>();
    GameObject* on = GameObject::Create("On", &root->transform());
    GameObject* leaf = GameObject::Create("Leaf", &on->transform());
    auto* leafProbe = leaf->AddComponent<ReflectProbe>();

    EXPECT_EQ(root->GetComponentInChildren<ReflectProbe>(), leafProbe);
    // With inactive objects included, Off's probe is met before Leaf's, because Off was created
    // first under the root.
    EXPECT_EQ(root->GetComponentInChildren<ReflectProbe>(true), offProbe);
    // Off is inactive itself, so even a search that starts there passes over its own probe.
    EXPECT_EQ(off->GetComponentInChildren<ReflectProbe>(), nullptr);
    std::vector<ReflectProbe*> all, active;
    root->GetComponentsInChildren(all, true);
    root->GetComponentsInChildren(active);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(active, std::vector<ReflectProbe*>{leafProbe});
    leaf->SetActive(false);
    // Every probe is now on an inactive object or below one, so nothing is left to find.
    EXPECT_EQ(root->GetComponentInChildren<ReflectProbe>(), nullptr);
}

}  // namespace
