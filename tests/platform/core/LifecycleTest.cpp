/*
 * Pins down the exact order of component callbacks by comparing the whole log after each step.
 * Recorders note each callback and may run a hook inside it, which is how the tests create,
 * destroy, move or load things in the middle of a walk over objects. Waking, disabling and
 * destroying happen at once inside the call that causes them, while Start, Update and LateUpdate
 * come from Frame. Taking the log empties it, so a TakeLog without a check discards calls that the
 * next comparison must not see.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/CoreTestKit.h"

using namespace platform;
using namespace coretest;

namespace {

class LifecycleTest : public EngineTest {};

// Builds scenes from a table of roots: each root object with recorders and optional children.
struct ObjectSpec {
    std::string name;
    std::vector<std::string> recorders;
    std::vector<ObjectSpec> children = {};
    Hooks hooks{};  // given to the object's first recorder
};

// Creates the object, then its recorders, then its children, depth first. Since Update follows
// creation order, the table also fixes the update order: A with A1 and A2 and a child B with B1
// gives A1, A2, B1.
void BuildSpec(const ObjectSpec& spec, Transform* parent) {
    GameObject* go = GameObject::Create(spec.name, parent);
    for (size_t i = 0; i < spec.recorders.size(); ++i)
        AddRecorder(go, spec.recorders[i], i == 0 ? spec.hooks : Hooks{});
    for (const auto& child : spec.children) BuildSpec(child, &go->transform());
}

// Notes before it waits, so the first tick is logged inside StartCoroutine itself and later ones
// come once a frame.
Routine LogTicks() {
    for (;;) {
        Note("tick");
        co_await NextFrame{};
    }
}

void InstallScenes(std::vector<std::pair<std::string, std::vector<ObjectSpec>>> scenes) {
    // The table is captured by value because the builder is called after this function has
    // returned. It builds a scene in a single call and reports it finished at once; an unknown
    // name fails with an error text.
    SceneManager::SetBuilder([scenes](const std::string& name, Scene&, int&, int, bool& finished, std::string& error) {
        for (const auto& [n, roots] : scenes) {
            if (n != name) continue;
            for (const auto& root : roots) BuildSpec(root, nullptr);
            finished = true;
            return true;
        }
        error = "no scene " + name;
        return false;
    });
}

TEST_F(LifecycleTest, CreateActivateDeactivateDestroyRunParentFirstAndComponentsInOrder) {
    GameObject* p = GameObject::Create("P");
    // Switched off before the recorders are added, since on an active object each would wake as
    // soon as it is attached.
    p->SetActive(false);
    AddRecorder(p, "P1");
    AddRecorder(p, "P2");
    GameObject* c = GameObject::Create("C", &p->transform());
    AddRecorder(c, "C1");
    EXPECT_EQ(TakeLog(), Log{}) << "nothing wakes up under an inactive object";

    p->SetActive(true);
    EXPECT_EQ(TakeLog(), (Log{"P1.Awake", "P1.OnEnable", "P2.Awake", "P2.OnEnable", "C1.Awake", "C1.OnEnable"}));

    Frame();
    // Each phase runs over all objects before the next begins, so C1 has started before P1 gets
    // its first Update.
    EXPECT_EQ(TakeLog(), (Log{"P1.Start", "P2.Start", "C1.Start", "P1.Update", "P2.Update", "C1.Update",
                              "P1.LateUpdate", "P2.LateUpdate", "C1.LateUpdate"}));

    p->SetActive(false);
    EXPECT_EQ(TakeLog(), (Log{"P1.OnDisable", "P2.OnDisable", "C1.OnDisable"}));
    Frame();
    EXPECT_EQ(TakeLog(), Log{});

    p->SetActive(true);
    EXPECT_EQ(TakeLog(), (Log{"P1.OnEnable", "P2.OnEnable", "C1.OnEnable"})) << "Awake and Start run once";
    Frame();
    EXPECT_EQ(TakeLog(),
              (Log{"P1.Update", "P2.Update", "C1.Update", "P1.LateUpdate", "P2.LateUpdate", "C1.LateUpdate"}));

    Destroy(p);
    // The whole tree is disabled before the first OnDestroy, and both passes are done when Destroy
    // returns, without a frame in between.
    EXPECT_EQ(TakeLog(),
              (Log{"P1.OnDisable", "P2.OnDisable", "C1.OnDisable", "P1.OnDestroy", "P2.OnDestroy", "C1.OnDestroy"}));
    Frames(2);
    // Destroyed components must also be gone from the frame's lists, which further frames would
    // show.
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(LifecycleTest, ChildThatGoesInactiveMissesUpdatesAndStartsWhenItComesBack) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C", &p->transform());
    // The child is off before C1 is attached, so C1 has not even had its Awake when the first
    // frame runs.
    c->SetActive(false);
    AddRecorder(p, "P1");
    AddRecorder(c, "C1");
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"P1.Awake", "P1.OnEnable", "P1.Start", "P1.Update", "P1.LateUpdate"}));
    c->SetActive(true);
    Frame();
    // C1 starts ahead of P1.Update although P1 has been running for a frame, and then takes its
    // place after P1 by creation.
    EXPECT_EQ(TakeLog(),
              (Log{"C1.Awake", "C1.OnEnable", "C1.Start", "P1.Update", "C1.Update", "P1.LateUpdate", "C1.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneLoadUnloadsOldSceneAndWakesNewOneKeepingPersistentObjects) {
    InstallScenes({{"One", {{"A", {"A1", "A2"}, {{"B", {"B1"}}}}, {"I", {"I1"}}}}, {"Two", {{"Q", {"Q1"}}}}});
    std::string error;
    ASSERT_TRUE(SceneManager::LoadNow("One", error)) << error;
    EXPECT_EQ(TakeLog(), (Log{"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "B1.Awake", "B1.OnEnable",
                              "I1.Awake", "I1.OnEnable"}));

    GameObject* keeper = GameObject::Create("Keeper");
    Recorder* k = AddRecorder(keeper, "K1");
    // Moves the object out of the active scene, so that the load below leaves it alone.
    DontDestroyOnLoad(*keeper);
    k->StartCoroutine(LogTicks());  // carries on across the load
    // Held as Ref, because the load destroys both objects and the test then asks whether they are
    // gone.
    Ref<GameObject> a = SceneManager::GetActiveScene().Find("A");
    Ref<GameObject> b = SceneManager::GetActiveScene().Find("A/B");
    ASSERT_TRUE(a && b);
    // I1 gets its OnDisable here, and that entry is thrown away with the log below. At the unload
    // it therefore has only an OnDestroy to come.
    SceneManager::GetActiveScene().Find("I")->SetActive(false);  // awoken, then inactive
    Frame();
    TakeLog();

    // Asked for mid-frame, the load happens after the frame's last phase.
    k->on.update = [](Recorder&) { SceneManager::LoadScene("Two"); };
    Frame();
    // Q1 wakes within the same frame, after the old scene has gone, but its Start waits for the
    // next frame.
    EXPECT_EQ(TakeLog(), (Log{"A1.Update", "A2.Update", "B1.Update", "K1.Update", "tick", "A1.LateUpdate",
                              "A2.LateUpdate", "B1.LateUpdate", "K1.LateUpdate",
                              // every OnDisable first, then every OnDestroy (also of the inactive one)
                              "A1.OnDisable", "A2.OnDisable", "B1.OnDisable", "A1.OnDestroy", "A2.OnDestroy",
                              "B1.OnDestroy", "I1.OnDestroy", "Q1.Awake", "Q1.OnEnable"}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");

    // Left in place, the hook would ask for scene Two again on every frame.
    k->on.update = nullptr;
    Frame();
    // K1 updates before Q1 because it was created earlier, and the single tick shows that its
    // routine outlived the scene change.
    EXPECT_EQ(TakeLog(), (Log{"Q1.Start", "K1.Update", "Q1.Update", "tick", "K1.LateUpdate", "Q1.LateUpdate"}));
    EXPECT_TRUE(keeper->activeInHierarchy());
}

TEST_F(LifecycleTest, ObjectMovedToPersistentSceneInAwakeDoesNotHideItsNeighboursFromTheLoad) {
    // Moves the object to another scene while the loader is still waking the objects of this one.
    Hooks keep{.awake = [](Recorder& r) { DontDestroyOnLoad(r.gameObject()); }};
    InstallScenes(
        {{"One", {{"A", {"A1"}}, {"Manager", {"M1"}, {{"Child", {"C1"}}}, keep}, {"B", {"B1"}}, {"D", {"D1"}}}}});
    std::string error;
    ASSERT_TRUE(SceneManager::LoadNow("One", error)) << error;
    // C1 still wakes right after its parent although both have left the scene, and B1 and D1 are
    // not skipped by the gap this leaves.
    EXPECT_EQ(TakeLog(), (Log{"A1.Awake", "A1.OnEnable", "M1.Awake", "M1.OnEnable", "C1.Awake", "C1.OnEnable",
                              "B1.Awake", "B1.OnEnable", "D1.Awake", "D1.OnEnable"}));
    Frame();
    // The move changes no order: M1 and C1 keep the places that their creation gave them.
    EXPECT_EQ(TakeLog(), (Log{"A1.Start", "M1.Start", "C1.Start", "B1.Start", "D1.Start", "A1.Update", "M1.Update",
                              "C1.Update", "B1.Update", "D1.Update", "A1.LateUpdate", "M1.LateUpdate", "C1.LateUpdate",
                              "B1.LateUpdate", "D1.LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsBeforeFirstUpdateForObjectsCreatedMidFrame) {
    // Wherever in the frame the object appears, it gets no Update that frame and Start comes first.
    enum class Where { Update, LateUpdate, NextFrameRoutine, EndOfFrameRoutine };
    struct Case {
        const char* name;
        Where where;
        // The full log of the frame in which B appears. B may wake in it but must not start or
        // update.
        Log creationFrame;
    };
    const Case cases[] = {
        {"Update", Where::Update, {"A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}},
        {"LateUpdate", Where::LateUpdate, {"A.Update", "A.LateUpdate", "B.Awake", "B.OnEnable"}},
        {"NextFrame routine", Where::NextFrameRoutine, {"A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}},
        {"EndOfFrame routine", Where::EndOfFrameRoutine, {"A.Update", "A.LateUpdate", "B.Awake", "B.OnEnable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        auto spawn = [] { AddRecorder(GameObject::Create("B"), "B"); };
        // The argument only picks the overload; its value is not used.
        struct Spawner {
            static Routine After(NextFrame) {
                co_await NextFrame{};
                AddRecorder(GameObject::Create("B"), "B");
            }
            static Routine After(EndOfFrame) {
                co_await EndOfFrame{};
                AddRecorder(GameObject::Create("B"), "B");
            }
        };
        Recorder* a = AddRecorder(GameObject::Create("A"), "A");
        // Gets A's Awake and Start out of the way, so that the next frame logs only A's running
        // callbacks and B's arrival.
        Frame();
        TakeLog();
        switch (c.where) {
            case Where::Update:
                a->on.update = [spawn](Recorder& r) {
                    spawn();
                    // The hook removes itself, as otherwise another B would appear in the
                    // following frame too.
                    r.on.update = nullptr;
                };
                break;
            case Where::LateUpdate:
                a->on.lateUpdate = [spawn](Recorder& r) {
                    spawn();
                    r.on.lateUpdate = nullptr;
                };
                break;
            // Started between frames, the routine runs up to its wait at once and resumes in the
            // next frame, between Update and LateUpdate.
            case Where::NextFrameRoutine: a->StartCoroutine(Spawner::After(NextFrame{})); break;
            case Where::EndOfFrameRoutine:
                a->on.update = [](Recorder& r) {
                    // Started from within Update, so the wait ends with this same frame, after
                    // LateUpdate.
                    r.StartCoroutine(Spawner::After(EndOfFrame{}));
                    r.on.update = nullptr;
                };
                break;
        }
        Frame();
        EXPECT_EQ(TakeLog(), c.creationFrame);
        Frame();
        // The same log in all four cases: B starts before any Update of its first full frame, even
        // before that of the older A.
        EXPECT_EQ(TakeLog(), (Log{"B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    }
}

TEST_F(LifecycleTest, ComponentAddedInAwakeIsEnabledOnce) {
    for (bool viaActivation : {false, true}) {
        SCOPED_TRACE(viaActivation ? "object activated" : "component added to an active object");
        FreshEngine();
        GameObject* go = GameObject::Create("A");
        if (viaActivation) go->SetActive(false);
        // On an active object this hook runs inside AddRecorder, so Added exists before B is
        // attached. On an inactive one it runs at SetActive, when B is there already.
        AddRecorder(go, "A", {.awake = [](Recorder& r) { AddRecorder(&r.gameObject(), "Added"); }});
        AddRecorder(go, "B");
        // Changes nothing in the first case, where the object is active from the start.
        go->SetActive(true);
        Frame();
        // Start and Update go by creation: Added was made in A's Awake, so after B when B
        // was added first.
        const Log late = viaActivation ? Log{"A", "B", "Added"} : Log{"A", "Added", "B"};
        // Waking is the same both ways. Added is woken and enabled inside A's Awake, hence before
        // A's own OnEnable, and the walk over the components must not enable it again.
        Log expected{"A.Awake", "Added.Awake", "Added.OnEnable", "A.OnEnable", "B.Awake", "B.OnEnable"};
        // Appends one phase at a time over all ids, for example A.Start, Added.Start, B.Start and
        // then A.Update.
        for (const char* phase : {".Start", ".Update", ".LateUpdate"})
            for (const auto& id : late) expected.push_back(id + phase);
        EXPECT_EQ(TakeLog(), expected);
    }
}

TEST_F(LifecycleTest, ParentAwakeSeesItsChildrenActive) {
    GameObject* p = GameObject::Create("P");
    p->SetActive(false);
    GameObject* c = GameObject::Create("C", &p->transform());
    Recorder* child = AddRecorder(c, "C");
    AddRecorder(p, "P", {.awake = [child](Recorder& r) {
                    std::vector<Recorder*> found;
                    r.gameObject().GetComponentsInChildren(found);
                    // Two, because the search includes the object it starts from: P itself and C.
                    Note(found.size() == 2 ? "children found" : "children missing");
                    // The child counts as active and enabled although its own Awake has not run
                    // yet.
                    Note(child->isActiveAndEnabled() ? "child active" : "child inactive");
                    Note(child->StartCoroutine(LogTicks()) ? "routine started" : "routine refused");
                }});
    p->SetActive(true);
    // The tick precedes "routine started" because the routine runs to its first wait before
    // StartCoroutine returns.
    EXPECT_EQ(TakeLog(), (Log{"P.Awake", "children found", "child active", "tick", "routine started", "P.OnEnable",
                              "C.Awake", "C.OnEnable"}));
}

TEST_F(LifecycleTest, ExecutionOrderDecidesStartOrderButNotUpdateOrder) {
    AddRecorder(GameObject::Create("A"), "A", {}, 0);
    AddRecorder(GameObject::Create("B"), "B", {}, -100);
    AddRecorder(GameObject::Create("C"), "C", {}, 50);
    AddRecorder(GameObject::Create("D"), "D", {}, -100);
    TakeLog();
    Frame();
    // Lower values start first, and B and D, both at -100, keep their creation order. Update and
    // LateUpdate ignore the value and go by creation alone.
    EXPECT_EQ(TakeLog(), (Log{"B.Start", "D.Start", "A.Start", "C.Start", "A.Update", "B.Update", "C.Update",
                              "D.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "D.LateUpdate"}));
}

// A duplicate singleton destroys its own object in Awake: the object's other components, those
// after it and its children, must hear nothing more, however the object came to life.
TEST_F(LifecycleTest, ObjectDestroyedInAwakeGetsNoFurtherCallbacks) {
    const Hooks duplicate{.awake = [](Recorder& r) { Destroy(&r.gameObject()); }};
    // X was enabled before S ran, so it gets both closing calls. S has had Awake but no OnEnable,
    // so it gets OnDestroy without OnDisable. Y and C never woke and therefore do not appear at
    // all.
    const Log expected{"X.Awake", "X.OnEnable", "S.Awake", "X.OnDisable", "X.OnDestroy", "S.OnDestroy"};
    enum class How { AddComponent, Instantiate, SceneLoad };
    for (How how : {How::AddComponent, How::Instantiate, How::SceneLoad}) {
        SCOPED_TRACE(how == How::AddComponent  ? "AddComponent"
                     : how == How::Instantiate ? "Instantiate"
                                               : "scene load");
        FreshEngine();
        Ref<GameObject> made;
        if (how == How::AddComponent) {
            GameObject* go = GameObject::Create("Dup");
            made = go;
            AddRecorder(go, "X");
            AddRecorder(go, "S", duplicate);
            // Added by the same code right after: too late, and gone with its object.
            Ref<Recorder> y = AddRecorder(go, "Y");
            // The object died while S was being attached, so a component added afterwards must not
            // survive either.
            EXPECT_FALSE(y);
        } else if (how == How::Instantiate) {
            // Lives only for this branch. The templates in it never wake, so they add nothing to
            // the log when the scene goes.
            Scene store("Templates");
            SceneManager::SetCreationScene(&store);
            GameObject* proto = GameObject::Create("Dup");
            AddRecorder(proto, "X");
            AddRecorder(proto, "S", duplicate);
            AddRecorder(proto, "Y");
            AddRecorder(GameObject::Create("Child", &proto->transform()), "C");
            SceneManager::SetCreationScene(nullptr);
            // The clone destroys itself before Instantiate returns, so the result is kept in a Ref
            // and checked for being empty below.
            made = Instantiate(*proto);
        } else {
            SceneManager::SetBuilder([&](const std::string&, Scene&, int&, int, bool& finished, std::string&) {
                GameObject* go = GameObject::Create("Dup");
                // Remembered before S is attached, so that the check after the load covers this
                // object too.
                made = go;
                AddRecorder(go, "X");
                AddRecorder(go, "S", duplicate);
                AddRecorder(go, "Y");
                AddRecorder(GameObject::Create("Child", &go->transform()), "C");
                finished = true;
                return true;
            });
            std::string error;
            ASSERT_TRUE(SceneManager::LoadNow("One", error)) << error;
        }
        EXPECT_FALSE(made);
        // Extra frames bring out a Start or Update that was still queued for a destroyed
        // component.
        Frames(3);
        EXPECT_EQ(TakeLog(), expected);
    }
}

TEST_F(LifecycleTest, ChildDestroyingItselfInAwakeDoesNotSkipItsSiblings) {
    GameObject* p = GameObject::Create("P");
    p->SetActive(false);
    AddRecorder(GameObject::Create("C0", &p->transform()), "C0",
                {.awake = [](Recorder& r) { Destroy(&r.gameObject()); }});
    AddRecorder(GameObject::Create("C1", &p->transform()), "C1");
    AddRecorder(GameObject::Create("C2", &p->transform()), "C2");
    p->SetActive(true);
    // C0 was never enabled, so it is destroyed without an OnDisable. Its removal shortens the
    // child list during the walk, and C1 and C2 must still be reached.
    EXPECT_EQ(TakeLog(), (Log{"C0.Awake", "C0.OnDestroy", "C1.Awake", "C1.OnEnable", "C2.Awake", "C2.OnEnable"}));
    EXPECT_EQ(p->transform().childCount(), 2);

    // The same on the way down: a child destroying itself in OnDisable.
    SceneManager::GetActiveScene().Find("P/C1")->GetComponent<Recorder>()->on.disable = [](Recorder& r) {
        Destroy(&r.gameObject());
    };
    p->SetActive(false);
    // C1 is destroyed inside its own OnDisable and must not be disabled a second time, while C2
    // still gets its turn.
    EXPECT_EQ(TakeLog(), (Log{"C1.OnDisable", "C1.OnDestroy", "C2.OnDisable"}));
    EXPECT_FALSE(SceneManager::GetActiveScene().Find("P/C2")->activeInHierarchy());
}

}  // namespace
