// The shipped "Skin" scene driven by the pointer as a player drives it: the row, the snap,
// the middle skin, and the screen's buttons over it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level/IngameManager.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/ScreensTestKit.h"
#include "screens/SkinManager.h"
#include "screens/SkinPagerController.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "skins/ScrollviewSnap.h"
#include "skins/SkinController.h"

using platform::AudioCall;
using platform::Input;
using platform::Prefs;
using platform::Vector2;

namespace {

constexpr float kY = 1000;  // a height with no control under it

class SkinCarouselTest : public screenstest::ScreensFixture {
protected:
    // The scene opened with `selected` stored, those skins unlocked and `coins` in the wallet.
    void SetUp() override {
        ScreensFixture::SetUp();
        platform::Engine::hooks().pollInput = [] { Input::BeginFrame(); };
    }
    SkinManager* Open(int selected, int coins, const std::vector<std::string>& unlocked = {}) {
        Prefs::SetInt("TOLVANE_CURRENT_SKIN", selected);
        Prefs::SetInt("TOTALCOINS", coins);
        for (const std::string& name : unlocked) Prefs::SetInt(name, 1);
        std::string error;
        EXPECT_TRUE(platform::SceneManager::LoadNow("Skin", error)) << error;
        Frame();
        carousel = SkinManager::Instance.get();
        screen = ViewManager::Instance ? ViewManager::Instance->SkinViewController() : nullptr;
        EXPECT_TRUE(carousel && screen);
        platform::NullAudio::calls().clear();
        return carousel;
    }
    std::vector<float> Zs() const {
        std::vector<float> z;
        for (const auto& s : carousel->ListSkinControl()) z.push_back(s->transform().position().z);
        return z;
    }
    SkinController* Skin(int i) const { return carousel->ListSkinControl()[static_cast<size_t>(i)].get(); }
    static void Press(float x) {
        Input::Move({x, kY});
        Input::Press();
        Frame();
    }
    static void MoveTo(float x, double seconds = kStep) {
        Input::Move({x, kY});
        Frame(seconds);
    }
    static void Release() {
        Input::Release();
        Frame();
    }
    // Fast strokes of the finger to the left (the row goes back, toward the last skin).
    static void SwipeLeft(int strokes, float pixels) {
        float x = 900;
        Press(x);
        for (int i = 0; i < strokes; ++i) MoveTo(x -= pixels);
        Release();
    }
    static int Played(const std::string& clip) {
        int n = 0;
        for (const AudioCall& c : platform::NullAudio::calls()) n += c.op == AudioCall::Op::OneShot && c.clip == clip;
        return n;
    }
    static bool Shown(const platform::Ref<platform::Button>& b) { return b && b->gameObject().activeSelf(); }
    // Runs the snap out: 0.3 s at 60 frames a second, with a frame to spare.
    static void SnapOut() { Frames(20); }

    SkinManager* carousel = nullptr;
    SkinViewController* screen = nullptr;
};

TEST_F(SkinCarouselTest, OpensOnTheSelectedSkinWithTheRowAroundItAndTheScreenSetForIt) {
    Open(2, 0, {"SKIN_PICKUP"});
    ASSERT_EQ(carousel->ListSkinControl().size(), 6u);
    EXPECT_EQ(Zs(), (std::vector<float>{-30, -15, 0, 15, 30, 45}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Skin(i)->SequenceNumber(), i);
        EXPECT_EQ(Skin(i)->transform().localScale().x, i == 2 ? 1.2f : 1.f);
    }
    EXPECT_EQ(carousel->CurrentSkinControl(), Skin(2));
    // Set up for the middle skin at once, not at the first snap.
    EXPECT_EQ(screen->CurrentSkinInfor(), Skin(2));
    EXPECT_TRUE(Shown(screen->selectBtn));
    EXPECT_FALSE(Shown(screen->unlockBtn));
    // The middle skin spins at 50 degrees a second.
    const float yaw = Skin(2)->transform().eulerAngles().y;
    Frames(30);
    EXPECT_NEAR(Skin(2)->transform().eulerAngles().y - yaw, 25, 0.5);
    EXPECT_EQ(Skin(1)->transform().eulerAngles().y, 0);
}

TEST_F(SkinCarouselTest, EdgeCasesOfTheRow) {
    struct Case {
        const char* what;
        int selected;
        void (*gesture)(SkinManager&);
        int middle;  // the skin in the middle once the snap is over
    };
    const Case cases[] = {
        {"a tap snaps by nothing and ends at once", 2, [](SkinManager&) { Press(500), Release(); }, 2},
        {"half-way between two skins goes to the lower index", 1,
         [](SkinManager& m) {
             for (const auto& s : m.ListSkinControl()) s->MoveByVector({0, 0, 7.5f});
             Press(500), Release();
         },
         0},
        {"a little past half-way goes on", 1,
         [](SkinManager& m) {
             for (const auto& s : m.ListSkinControl()) s->MoveByVector({0, 0, 7.6f});
             Press(500), Release();
         },
         0},
        {"a little short of half-way comes back", 1,
         [](SkinManager& m) {
             for (const auto& s : m.ListSkinControl()) s->MoveByVector({0, 0, 7.4f});
             Press(500), Release();
         },
         1},
        {"far past the last skin snaps back to the last", 0, [](SkinManager&) { SwipeLeft(80, 60); }, 5},
        {"far before the first skin snaps back to the first", 5,
         [](SkinManager&) {
             float x = 100;
             Press(x);
             for (int i = 0; i < 80; ++i) MoveTo(x += 60);
             Release();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.selected, 0, {"SKIN_RACER", "SKIN_PICKUP", "SKIN_VAN", "SKIN_JEEP", "SKIN_BUGGY"});
        c.gesture(*carousel);
        EXPECT_EQ(Played("tick"), 1);
        SnapOut();
        EXPECT_FALSE(carousel->IsSnaping());
        EXPECT_EQ(carousel->CurrentSkinControl(), Skin(c.middle));
        EXPECT_EQ(screen->CurrentSkinInfor(), Skin(c.middle));
        const std::vector<float> z = Zs();
        for (int i = 0; i < 6; ++i) {
            // Exact but for the rounding of the per-frame steps.
            EXPECT_NEAR(z[static_cast<size_t>(i)], 15.f * static_cast<float>(i - c.middle), 1e-4) << i;
            EXPECT_NEAR(Skin(i)->transform().localScale().x, i == c.middle ? 1.2f : 1.f, 1e-5) << i;
        }
        // A skin that left the middle winds back to yaw 0 (180 degrees a second at most).
        Frames(130);
        for (int i = 0; i < 6; ++i) {
            if (i != c.middle) {
                EXPECT_NEAR(Skin(i)->transform().eulerAngles().y, 0, 1e-3) << i;
            }
        }
    }
}

TEST_F(SkinCarouselTest, ATapEndsItsSnapInTheSameFrameWithoutMovingAnything) {
    Open(3, 0, {"SKIN_VAN"});
    const std::vector<float> before = Zs();
    Press(500);
    Release();
    EXPECT_FALSE(carousel->IsSnaping());
    EXPECT_EQ(Zs(), before);
    // Asked for directly, a snap of 0 is over before it starts and leaves every skin where it is.
    carousel->StartCoroutine(carousel->CRSnapAndRotate(0));
    EXPECT_FALSE(carousel->IsSnaping());
    Frame();
    EXPECT_EQ(Zs(), before);
}

TEST_F(SkinCarouselTest, ASlowDragMovesTheRowInJumpsPastFivePixelsFromTheLastReference) {
    Open(0, 0);
    Press(500);
    const std::vector<float> rest = Zs();
    // 3 pixels a frame: the row moves on every second frame, once the finger is 6 pixels on.
    std::vector<bool> moved;
    float x = 500;
    std::vector<float> last = rest;
    for (int i = 0; i < 6; ++i) {
        MoveTo(x += 3);
        moved.push_back(Zs() != last);
        last = Zs();
    }
    EXPECT_EQ(moved, (std::vector<bool>{false, true, false, true, false, true}));
    // A finger moving right carries the row forward, +z, toward the screen's right.
    EXPECT_GT(last[0], rest[0]);
    // Exactly 5 pixels is not past the threshold.
    MoveTo(x += 5);
    EXPECT_EQ(Zs(), last);
}

TEST_F(SkinCarouselTest, ADragOverAFrameWithoutTimeWaitsInsteadOfSendingTheRowToNowhere) {
    Open(0, 0);
    Press(500);
    const std::vector<float> rest = Zs();
    MoveTo(400, 0);  // a frame that took no time
    for (float z : Zs()) EXPECT_TRUE(std::isfinite(z));
    EXPECT_EQ(Zs(), rest);
    std::string error;
    Input::Move({300, kY});
    ASSERT_TRUE(platform::Engine::Frame(kStep, true, error)) << error;  // paused: no game time
    EXPECT_EQ(Zs(), rest);
    MoveTo(250);  // time moves again: the whole 250 pixels count now
    EXPECT_LT(Zs()[0], rest[0]);
    Release();
    SnapOut();
    for (float z : Zs()) EXPECT_TRUE(std::isfinite(z));
    EXPECT_FALSE(carousel->IsSnaping());
}

// Under the middle skin its name and the page dots follow the row: the selected skin's at the
// opening, the next one's as soon as a swipe brings it nearest the middle.
TEST_F(SkinCarouselTest, TheNameAndThePageDotsFollowTheSkinInTheMiddle) {
    Open(2, 0, {"SKIN_PICKUP"});
    auto* pager = screen->gameObject().GetComponentInChildren<SkinPagerController>();
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(pager->dots.size(), 6u);
    ASSERT_EQ(pager->skinNames.size(), 6u);
    auto check = [&](int middle) {
        EXPECT_EQ(pager->Shown(), middle);
        EXPECT_EQ(pager->nameTxt->text(), pager->skinNames[static_cast<size_t>(middle)]);
        for (int i = 0; i < 6; ++i) {
            const auto& dot = pager->dots[static_cast<size_t>(i)];
            EXPECT_EQ(dot->color == pager->currentDotColor, i == middle) << "dot " << i;
            EXPECT_EQ(dot->transform().localScale().x, i == middle ? pager->currentDotScale : 1.f) << "dot " << i;
        }
    };
    check(2);
    SwipeLeft(10, 60);  // toward the next skin: it is nearest the middle while the row still snaps
    ASSERT_TRUE(carousel->IsSnaping());
    check(3);
    SnapOut();
    check(3);
}

TEST_F(SkinCarouselTest, ASnapTakesItsTimeAndTouchWaitsForIt) {
    Open(0, 0);
    SwipeLeft(10, 60);  // a short swipe toward the next skin
    const float z1 = Zs()[1];
    ASSERT_TRUE(carousel->IsSnaping());
    ASSERT_LT(std::fabs(z1), 7.5f) << "the swipe did not bring skin 1 nearest";
    Frames(15);
    EXPECT_TRUE(carousel->IsSnaping());
    // A new touch during the snap does nothing.
    const std::vector<float> mid = Zs();
    Press(500);
    EXPECT_NE(Zs(), mid);  // the snap went on by itself
    Release();
    Frames(4);
    EXPECT_FALSE(carousel->IsSnaping());
    EXPECT_NEAR(Zs()[1], 0, 1e-4);
}

TEST_F(SkinCarouselTest, ALockedSkinInTheMiddleOffersOnlyUnlockAndOnlyABalanceThatCoversItCanPress) {
    struct Case {
        int coins;
        bool pressable;
    };
    for (const Case& c : {Case{99, false}, Case{100, true}, Case{5000, true}}) {
        SCOPED_TRACE(c.coins);
        Prefs::SetInt("SKIN_RACER", 0);  // locked again after the case before
        Open(0, c.coins);
        SwipeLeft(10, 60);
        SnapOut();
        ASSERT_EQ(screen->CurrentSkinInfor(), Skin(1));  // 100 coins, locked
        EXPECT_FALSE(Shown(screen->selectBtn));
        EXPECT_TRUE(Shown(screen->unlockBtn));
        EXPECT_EQ(screen->skinPriceTxt->text(), "100");
        EXPECT_EQ(screen->unlockBtn->interactable, c.pressable);
        // The button's handler keeps to the same rule whatever the button says.
        screen->unlockBtn->interactable = true;
        screen->UnlockBtn();
        Frame();
        EXPECT_EQ(Skin(1)->IsUnlocked(), c.pressable);
        EXPECT_EQ(Tolvane::ServicesManager::Coins()->TotalCoins(), c.pressable ? c.coins - 100 : c.coins);
        EXPECT_EQ(Played("unlock"), c.pressable ? 1 : 0);
    }
}

TEST_F(SkinCarouselTest, UnlockThenSelectSpendsOnceStoresTheSkinAndGoesHome) {
    Open(0, 300);
    SwipeLeft(10, 60);
    SnapOut();
    ASSERT_EQ(screen->CurrentSkinInfor(), Skin(1));
    screen->unlockBtn->Click();
    EXPECT_EQ(Prefs::GetInt("SKIN_RACER", 0), 1);
    EXPECT_EQ(Tolvane::ServicesManager::Coins()->TotalCoins(), 200);
    EXPECT_EQ(Played("unlock"), 1);
    EXPECT_TRUE(Shown(screen->selectBtn));
    EXPECT_FALSE(Shown(screen->unlockBtn));
    EXPECT_EQ(screen->totalCoinsTxt->text(), "300");  // the label follows on the next frame
    Frame();
    EXPECT_EQ(screen->totalCoinsTxt->text(), "200");
    // A second unlock of the same skin charges nothing.
    screen->UnlockBtn();
    EXPECT_EQ(Tolvane::ServicesManager::Coins()->TotalCoins(), 200);
    EXPECT_EQ(Played("unlock"), 1);

    screen->selectBtn->Click();
    EXPECT_EQ(Prefs::GetInt("TOLVANE_CURRENT_SKIN", -1), 1);
    EXPECT_EQ(Played("button"), 2);  // select's own click and back's
    Frames(17);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name(), "Skin");
    Frames(3);
    EXPECT_NE(platform::SceneManager::GetActiveScene().name(), "Skin");
}

TEST_F(SkinCarouselTest, ALaterVisitSetsTheScreenUpForItsOwnMiddleSkin) {
    Open(0, 0, {"SKIN_PICKUP"});
    SwipeLeft(10, 60);
    SnapOut();
    ASSERT_EQ(screen->CurrentSkinInfor(), Skin(1));  // locked: unlock shown
    Prefs::SetInt("TOLVANE_CURRENT_SKIN", 2);
    Open(2, 0);
    EXPECT_EQ(screen->CurrentSkinInfor(), Skin(2));
    EXPECT_TRUE(Shown(screen->selectBtn));
    EXPECT_FALSE(Shown(screen->unlockBtn));
    // The first press of select acts on the skin in sight.
    Prefs::SetInt("TOLVANE_CURRENT_SKIN", 0);
    screen->SelectBtn();
    EXPECT_EQ(Prefs::GetInt("TOLVANE_CURRENT_SKIN", -1), 2);
}

TEST_F(SkinCarouselTest, TheDisplayPillarsWearTheChosenEnvironmentsMediumPillarAroundTheMiddle) {
    for (Tolvane::PillarSurfaceType type : {Tolvane::PillarSurfaceType::GRASS, Tolvane::PillarSurfaceType::ICE}) {
        IngameManager::SetPillarSurfaceType(type);
        Open(0, 0);
        const PillarController* medium = nullptr;
        for (const auto& data : carousel->pillarTypeDatas)
            if (data.pillarSurfaceType == type)
                for (const auto& p : data.pillarControls)
                    if (!medium && p->PillarSizeType() == Tolvane::PillarSizeType::MEDIUM) medium = p.get();
        ASSERT_NE(medium, nullptr);
        const platform::MeshRenderer* look = medium->meshRenderer.get();
        for (const auto* shown : {carousel->centerMediumPillar.get(), carousel->forwardMediumPillar.get(),
                                  carousel->backMediumPillar.get()}) {
            EXPECT_EQ(shown->mesh, look->mesh);
            EXPECT_EQ(shown->sharedMaterial, look->sharedMaterial);
        }
        EXPECT_EQ(carousel->backMediumPillar->transform().position().z, -15);
        EXPECT_EQ(carousel->forwardMediumPillar->transform().position().z, 15);
        EXPECT_EQ(carousel->centerMediumPillar->transform().position().z, 0);
    }
}

// A one-row list of five 200-unit cells 40 apart: one step is 240 units.
// The services are there for the tick.
class ScrollviewSnapTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        platform::Instantiate(*platform::Content::Template("Services"));
        ASSERT_TRUE(Tolvane::ServicesManager::Sound());
    }
};

TEST_F(ScrollviewSnapTest, AReleaseGlidesToTheNearestWholeItemHalvesToEven) {
    struct Case {
        float steps;  // content x at release, in steps
        int index;
    };
    const Case cases[] = {{0, 0},     {-0.4f, 0}, {-0.6f, 1}, {-1.5f, 2},
                          {-2.5f, 2}, {-3.5f, 4}, {0.8f, 0},  // before the first item
                          {-9, 4}};                           // past the last
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        ViewManager* views = MakeCanvas();
        platform::GameObject* list = platform::GameObject::Create("List", &views->transform());
        list->AddComponent<platform::RectTransform>()->sizeDelta = {800, 300};
        auto* scroll = list->AddComponent<platform::ScrollRect>();
        auto* snap = list->AddComponent<ScrollviewSnap>();
        platform::GameObject* content = platform::GameObject::Create("Content", &list->transform());
        auto* rect = content->AddComponent<platform::RectTransform>();
        rect->anchoredPosition = {123, 45};
        auto* grid = content->AddComponent<platform::GridLayoutGroup>();
        grid->cellSize = {200, 300};
        grid->spacing = {40, 0};
        for (int i = 0; i < 5; ++i)
            platform::GameObject::Create("Cell", &content->transform())->AddComponent<platform::RectTransform>();
        scroll->content = rect;
        Frame();
        EXPECT_EQ(scroll->movementType, platform::ScrollRect::MovementType::Unrestricted);
        EXPECT_FALSE(scroll->inertia);
        EXPECT_EQ(rect->anchoredPosition, Vector2(0, 0));
        EXPECT_EQ(rect->sizeDelta, Vector2(4 * 240, 0));

        rect->anchoredPosition = {c.steps * 240, 0};
        platform::NullAudio::calls().clear();
        snap->OnEndDrag({});
        Frames(17);
        EXPECT_TRUE(snap->Snapping());
        EXPECT_EQ(platform::NullAudio::calls().size(), 0u);
        Frames(3);
        EXPECT_FALSE(snap->Snapping());
        EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -240.f * static_cast<float>(c.index));
        ASSERT_EQ(platform::NullAudio::calls().size(), 1u);
        EXPECT_EQ(platform::NullAudio::calls()[0].clip, "tick");
        platform::Destroy(&views->gameObject());
    }
}

TEST_F(ScrollviewSnapTest, ANewDragStopsTheGlideWhereItIs) {
    ViewManager* views = MakeCanvas();
    platform::GameObject* list = platform::GameObject::Create("List", &views->transform());
    list->AddComponent<platform::RectTransform>();
    auto* scroll = list->AddComponent<platform::ScrollRect>();
    auto* snap = list->AddComponent<ScrollviewSnap>();
    platform::GameObject* content = platform::GameObject::Create("Content", &list->transform());
    auto* rect = content->AddComponent<platform::RectTransform>();
    content->AddComponent<platform::GridLayoutGroup>()->cellSize = {100, 100};
    for (int i = 0; i < 3; ++i)
        platform::GameObject::Create("Cell", &content->transform())->AddComponent<platform::RectTransform>();
    scroll->content = rect;
    Frame();
    rect->anchoredPosition = {-150, 0};  // half-way: goes to 2
    snap->OnEndDrag({});
    Frames(9);
    const float x = rect->anchoredPosition.x;
    EXPECT_LT(x, -150);
    EXPECT_GT(x, -200);
    snap->OnBeginDrag({});
    EXPECT_FALSE(snap->Snapping());
    Frames(30);
    EXPECT_EQ(rect->anchoredPosition.x, x);
}

}  // namespace
