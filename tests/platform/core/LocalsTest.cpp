/*
 * Checks that statics declared as engine locals hold a value of their own in each engine, and that
 * programmer errors end the process with a message. The first test changes the members of Statics
 * inside one engine, then reads them in the next, where the declared values must be back; the live
 * count of Tally shows the engine's own value being made and dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Check.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Locals.h"
#include "platform/engine/Engine.h"
#include "platform/math/Vector3.h"

using namespace platform;

namespace {

// Counts the values alive, to see each engine make its own and drop it.
struct Tally {
    static inline int alive = 0;
    int value = 7;
    Tally() = default;
    // Only a copy raises the count, so before + 1 inside an engine means that its value was
    // copied.
    Tally(const Tally& o) : value(o.value) { ++alive; }
    ~Tally() { --alive; }
};

class Listener : public Component {
public:
    void Heard(int v) { heard.push_back(v); }
    std::vector<int> heard;
};

struct Statics {
    static inline EngineLocal<std::string> name{"start"};
    static inline EngineLocal<Tally> tally;
    static inline LocalRef<Listener> live;
    static inline LocalEvent<int> changed;
};

TEST(LocalsTest, EachEngineStartsFromTheDeclaredValuesAndDropsItsOwn) {
    const int before = Tally::alive;
    {
        Engine engine;
        // Nothing has read the tally yet: its value exists as soon as the engine does.
        EXPECT_EQ(Tally::alive, before + 1);
        EXPECT_EQ(Statics::name.get(), "start");
        EXPECT_EQ(Statics::tally->value, 7);
        Statics::name = "changed";
        Statics::tally->value = 9;
        auto* listener = GameObject::Create("L")->AddComponent<Listener>();
        Statics::live = listener;
        Statics::changed.Add<&Listener::Heard>(listener);
        Statics::changed.Invoke(1);
        EXPECT_EQ(listener->heard, std::vector<int>{1});
        EXPECT_EQ(Statics::live.get(), listener);
    }
    EXPECT_EQ(Tally::alive, before);
    Engine next;
    EXPECT_EQ(Statics::name.get(), "start");
    EXPECT_EQ(Statics::tally->value, 7);
    EXPECT_EQ(Statics::live.get(), nullptr);
    EXPECT_EQ(Statics::changed.Count(), 0u);
}

TEST(CheckDeathTest, ProgrammerErrorsStopWithAMessageInEveryBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, so the plus sign is escaped.
    EXPECT_DEATH(TOLVANE_CHECK(1 + 1 == 3, "arithmetic"), "check failed: 1 \\+ 1 == 3: arithmetic");
    Engine engine;
    // An event past its handler cap would skip the newest handlers.
    Event<int> event;
    auto* listener = GameObject::Create("L")->AddComponent<Listener>();
    // The same handler on the same listener takes a new place each time, so 32 additions fill the
    // event and the 33rd stops.
    for (int i = 0; i < 32; ++i) event.Add<&Listener::Heard>(listener);
    EXPECT_DEATH(event.Add<&Listener::Heard>(listener), "at most 32 handlers");
    // A handle past the end of its table.
    EXPECT_DEATH(ObjectTable::Lookup(1u << 30, 1, listener->HandleTable()), "past the end");
    Vector3 v{1, 2, 3};
    EXPECT_EQ(v[2], 3);
    EXPECT_DEATH(v[3], "components 0, 1 and 2");
}

}  // namespace
