// Heap allocations while a level plays: once the pools are warm, a frame allocates nothing. Every operator new of this
// binary is counted, so the test has it to itself.
#include <gtest/gtest.h>

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/Autoplayer.h"
#include "level/LevelTestKit.h"
#include "platform/input/Input.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void* traceBuf[32];
int traceDepth = 0;

void* Counted(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) {
        if (allocations.fetch_add(1, std::memory_order_relaxed) == 0) {
            counting = false;
            traceDepth = backtrace(traceBuf, 32);
            counting = true;
        }
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* CountedAligned(std::size_t n, std::align_val_t a) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return CountedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return CountedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

class AllocTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        platform::NullAudio::recording(false);  // its log would grow
        platform::Engine::hooks().pollInput = [this] {
            player_.Feed();
            platform::Input::BeginFrame();
        };
        backtrace(traceBuf, 1);  // loads what backtrace needs before anything is counted
    }
    void TearDown() override {
        counting = false;
        LevelFixture::TearDown();
    }
    Autoplayer player_{Autoplayer::Mode::Center, 7};
};

// A long level like the first ones: forward and right pillars 10 to 12 apart, HUGE and BIG.
Tolvane::LevelConfig LongLevel(int pillars) {
    std::vector<Tolvane::PillarConfig> list;
    for (int i = 0; i < pillars; ++i) {
        Tolvane::PillarConfig p;
        p.pillarDirection = i % 3 == 2 ? Tolvane::PillarDirection::RIGHT : Tolvane::PillarDirection::FORWARD;
        p.minPillarDistance = 10;
        p.maxPillarDistance = 13;
        list.push_back(p);
    }
    Tolvane::LevelConfig c;
    c.minLevel = 0;
    c.maxLevel = 1000;
    c.maxCoinsOnOneRoad = 3;
    c.minRoadPathScalingSpeed = 55;
    c.maxRoadPathScalingSpeed = 70;
    c.listPillarSizeTypeFrequency = {{Tolvane::PillarSizeType::HUGE, 0.7f}, {Tolvane::PillarSizeType::BIG, 0.3f}};
    c.listPillarConfig = std::move(list);
    return c;
}

// The object resetter hands pieces back 150 units behind the car, so about twenty pillars (with
// their squares and roads) stay live at a time; by the thirtieth pillar every pool, the routine
// frames' included, has met the course's peak. The finish pillar is a new object in every level,
// never pooled: the frame that makes it, and the next one that starts it, are its own.
TEST_F(AllocTest, FramesOfAWarmLevelAllocateNothing) {
    IngameManager* level = StartLevel({LongLevel(50)});
    ASSERT_TRUE(level);
    ASSERT_EQ(level->IngameState(), Tolvane::IngameState::Ingame_Playing);
    constexpr int kWarmAfterPillars = 30;

    int frames = 0, counted = 0, finishFrames = 0;
    long total = 0;
    while (level->IngameState() == Tolvane::IngameState::Ingame_Playing && frames < 60 * 1200) {
        const bool warm = level->TotalPillarsPassed() >= kWarmAfterPillars;
        const bool finishComing = level->ListPillarCreationData().size() == 1;
        const bool finishMade = level->ListPillarCreationData().empty();
        allocations = 0;
        counting = warm;
        Frame();
        counting = false;
        ++frames;
        if (!warm) continue;
        const bool finishFrame =
            (finishComing && level->ListPillarCreationData().empty()) || (finishMade && finishFrames == 1);
        if (finishFrame) {
            ++finishFrames;
            continue;
        }
        ++counted;
        if (allocations > 0) {
            ADD_FAILURE() << allocations << " allocations in frame " << platform::Time::frameCount()
                          << " (pillars passed " << level->TotalPillarsPassed() << "); the first from:";
            backtrace_symbols_fd(traceBuf, traceDepth, 2);
            total += allocations;
        }
    }
    EXPECT_EQ(level->IngameState(), Tolvane::IngameState::Ingame_CompletedLevel);
    EXPECT_EQ(level->TotalPillarsPassed(), 50);
    EXPECT_EQ(finishFrames, 2);
    EXPECT_GT(counted, 2000);
    EXPECT_EQ(total, 0);
}

}  // namespace
