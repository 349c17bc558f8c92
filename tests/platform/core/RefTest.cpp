#include <gtest/gtest.h>

#include "platform/core/CoreTestKit.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

using namespace platform;
using namespace coretest;

namespace {

class RefTest : public EngineTest {};

TEST_F(RefTest, ReadsNullRightAfterDestroyAndStaysNullWhenTheSlotIsReused) {
    GameObject* go = GameObject::Create("A");
    GameObject* child = GameObject::Create("B", &go->transform());
    Recorder* r = AddRecorder(child, "B");
    Ref<GameObject> refGo = go;
    Ref<GameObject> refChild = child;
    Ref<Recorder> refRec = r;
    Ref<Component> refBase = refRec;
    Ref<Transform> refTransform = &child->transform();
    ASSERT_TRUE(refGo && refChild && refRec && refBase && refTransform);
    EXPECT_EQ(refBase.get(), r);

    Destroy(go);
    EXPECT_FALSE(refGo);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refRec);
    EXPECT_FALSE(refBase);
    EXPECT_FALSE(refTransform);
    EXPECT_TRUE(refRec == nullptr);
    // The memory lives until the end of the frame: a raw pointer from this call still reads.
    EXPECT_TRUE(r->IsDestroyed());
    EXPECT_FALSE(r->isActiveAndEnabled());
    EXPECT_EQ(Ref<Recorder>(r), nullptr) << "a handle taken after Destroy is null too";

    const size_t live = ObjectTable::LiveCount();
    Frame();
    EXPECT_LT(ObjectTable::LiveCount(), live) << "freed at the end of the frame";
    // New objects take the freed slots; the old handles must not see them.
    for (int i = 0; i < 8; ++i) AddRecorder(GameObject::Create("New"), "N");
    EXPECT_FALSE(refGo);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refRec);
    EXPECT_FALSE(refTransform);
}

// The end of a frame frees what was destroyed, wherever it was destroyed: in the frame, or in a
// scene built in the background and destroyed there before it became the active one.
TEST_F(RefTest, DestroyedObjectsAreFreedAtTheEndOfTheFrameTheirSceneIsActiveIn) {
    GameObject* keep = GameObject::Create("Keep");
    Frame();
    Destroy(GameObject::Create("Gone"));
    Frame();
    ASSERT_EQ(SceneManager::GetActiveScene().objects().size(), 1u);
    EXPECT_EQ(SceneManager::GetActiveScene().objects()[0].get(), keep);
    // The scene left behind is empty, so leaving it destroys nothing.
    Destroy(keep);
    Frame();
    ASSERT_TRUE(SceneManager::GetActiveScene().objects().empty());

    // Built over two frames; the first part's object is destroyed at once.
    SceneManager::SetBuilder([](const std::string&, Scene&, int& cursor, int, bool& finished, std::string&) {
        if (cursor++ == 0) {
            Destroy(GameObject::Create("Scrap"));
            finished = false;
        } else {
            GameObject::Create("Stays");
            finished = true;
        }
        return true;
    });
    const auto op = SceneManager::LoadSceneAsync("Next");
    for (int i = 0; i < 8 && SceneManager::GetActiveScene().name() != "Next"; ++i) Frame();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Next");
    Frame();
    const auto& objects = SceneManager::GetActiveScene().objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->name, "Stays");
}

// Destroying from inside callbacks (own Update, another object's Update, an OnDestroy chain)
// is safe and the destroyed get nothing more. Run under the sanitizer build to see the frees.
TEST_F(RefTest, DestroyDuringCallbacksIsSafe) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    GameObject* d = GameObject::Create("D");
    Ref<GameObject> refB = b, refC = c, refD = d;
    AddRecorder(a, "A");
    AddRecorder(b, "B", {.destroy = [refC](Recorder&) { Destroy(refC.get()); }});
    AddRecorder(c, "C", {.disable = [refD](Recorder&) { Destroy(refD.get()); }});
    AddRecorder(d, "D");
    Frame();
    TakeLog();

    a->GetComponent<Recorder>()->on.update = [refB](Recorder& self) {
        Destroy(refB.get());
        Destroy(&self.gameObject());
        Destroy(&self.gameObject());  // twice is harmless
        Note(refB ? "B still there" : "B gone");
    };
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"A.Update", "B.OnDisable", "B.OnDestroy", "C.OnDisable", "D.OnDisable", "D.OnDestroy",
                              "C.OnDestroy", "A.OnDisable", "A.OnDestroy", "B gone"}));
    Frames(2);
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_EQ(SceneManager::GetActiveScene().objects().size(), 0u);
    Destroy(nullptr);
}

}  // namespace
