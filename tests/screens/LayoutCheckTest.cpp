// Every screen in each of its states, laid out headless at the sizes players have, must hold
// its layout: no two controls, texts or icons on top of each other unless one is part of the
// other (a label on its own button, a marker on its icon: the hierarchy in content says so),
// nothing cut off by the screen's edge, every button inside the safe area, and every text
// drawn whole: within its rectangle and with a glyph for each of its characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "level/IngameManager.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/null/NullUiRenderer.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "player/RoadPathController.h"
#include "screens/DailyRewardViewController.h"
#include "screens/EndGameViewController.h"
#include "screens/EnvironmentViewController.h"
#include "screens/HomeViewController.h"
#include "screens/IngameViewController.h"
#include "screens/LoadingViewController.h"
#include "screens/PlayerHintsController.h"
#include "screens/PlayingViewController.h"
#include "screens/RatingDialogController.h"
#include "screens/ReviveViewController.h"
#include "screens/SceneLoader.h"
#include "screens/SkinManager.h"
#include "screens/SkinViewController.h"
#include "screens/ViewManager.h"
#include "services/AdManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "skins/SkinController.h"
#include "support/GameFixture.h"

namespace {

using platform::GameObject;
using platform::RectTransform;
using platform::UiElement;
using platform::UiRect;

struct ScreenSize {
    const char* name;
    int width, height;
    float top, bottom;  // safe-area insets, pixels
};
// The first two rows share the 9:16 shape and differ only in scale; the others change the shape to
// 9:20, 3:4 and a landscape 16:9. Only the third row has insets, so only there can a button be
// wholly on the screen and still outside the safe area.
const ScreenSize kSizes[] = {{"720x1280", 720, 1280, 0, 0},
                             {"1080x1920", 1080, 1920, 0, 0},
                             {"1080x2400 with a 100 top and 50 bottom safe area", 1080, 2400, 100, 50},
                             {"1536x2048", 1536, 2048, 0, 0},
                             {"1280x720", 1280, 720, 0, 0}};

// The walk starts at the child itself, so an object counts as being under itself. Addresses are
// compared, not names, so two objects of the same name are not confused.
bool Under(const GameObject& child, const GameObject& ancestor) {
    for (const platform::Transform* t = &child.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

// The nearest enabled button at or above the object. A button that is switched off is passed over
// and the walk goes on upward, so its parts may still belong to an outer button.
const GameObject* OwnButton(const GameObject& go) {
    for (const platform::Transform* t = &go.transform(); t; t = t->parent())
        if (const auto* b = t->gameObject().GetComponent<platform::Button>(); b && b->isActiveAndEnabled())
            return &t->gameObject();
    return nullptr;
}

// Goes by the object's name alone: if the row were renamed in content, notices over it would be
// excused like notices anywhere else.
bool InRow(const GameObject& go) {
    for (const platform::Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().name == "BottomRow") return true;
    return false;
}

std::string PathOf(const GameObject& go) {
    const platform::Transform* parent = go.transform().parent();
    return parent ? parent->gameObject().name + "/" + go.name : go.name;
}

// Both sides of the common area must exceed the margin. Rectangles apart give a negative side and
// ones that only touch, such as x 0 to 100 beside 100 to 200, give 0, so neither counts even with
// a margin of 0.
bool Overlap(const UiRect& a, const UiRect& b, float margin) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > margin && h > margin;
}

// The inner rectangle may stick out by the margin on each side; the callers pass half a pixel so
// that rounding in a scaled layout is no fault.
bool Inside(const UiRect& inner, const UiRect& outer, float margin) {
    return inner.x >= outer.x - margin && inner.y >= outer.y - margin && inner.xMax() <= outer.xMax() + margin &&
           inner.yMax() <= outer.yMax() + margin;
}

// Where the two do not meet, the width or height becomes 0 instead of negative.
UiRect Clip(const UiRect& r, const UiRect& to) {
    const float x = std::max(r.x, to.x), y = std::max(r.y, to.y);
    return {x, y, std::max(std::min(r.xMax(), to.xMax()) - x, 0.f), std::max(std::min(r.yMax(), to.yMax()) - y, 0.f)};
}

// What a player sees of one layout, drawn by `ui`: the faults, each naming its objects.
std::vector<std::string> LayoutFaults(platform::NullUiRenderer& ui, int width, int height) {
    // Drawing comes first because the glyph check further down looks for each text in this
    // renderer's mesh. The size must be the one Open gave to Screen, since the safe area is read
    // from there and not from the parameters.
    ui.Draw(width, height);
    const std::vector<UiElement>& all = platform::Canvas::elements();
    const UiRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    const UiRect safe = platform::Screen::safeArea();

    struct Item {
        const GameObject* go;
        UiRect rect;
        bool control;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < all.size(); ++i) {
        const UiElement& e = all[i];
        if (!e.graphic) continue;
        const UiRect r = e.rect->screenRect();
        // The graphic's own alpha is multiplied by the element's tint: 0.1 under a tint of 0.1
        // gives 0.01, which counts as invisible.
        if (r.width < 1 || r.height < 1 || e.graphic->color.a * e.tint.a < 0.02f) continue;
        if (!Overlap(r, screen, 0)) continue;  // parked off screen until its screen comes in
        const GameObject& go = e.rect->gameObject();
        const auto* text = dynamic_cast<const platform::Text*>(e.graphic);
        if (text && text->text().empty()) continue;
        // Hidden: under a backdrop over the whole screen, or what is on screen of it wholly under
        // an opaque image.
        const UiRect seen = Clip(r, screen);
        bool hidden = false;
        // Later elements are taken to be drawn over earlier ones, so only those after i can hide
        // this one.
        for (size_t j = i + 1; j < all.size() && !hidden; ++j) {
            const UiElement& f = all[j];
            const auto* image = dynamic_cast<const platform::Image*>(f.graphic);
            // An image that belongs to the object, such as the picture on a button, does not hide
            // it.
            if (!image || Under(f.rect->gameObject(), go)) continue;
            const UiRect fr = f.rect->screenRect();
            const float alpha = image->color.a * f.tint.a;
            // A dimming backdrop of alpha 0.5 over the whole screen passes the first test, so what
            // shows through behind a popup is not compared with the popup. The same image over
            // half the screen hides nothing; there the alpha must be above 0.99.
            hidden = (alpha > 0.02f && Inside(screen, fr, 0.5f)) || (alpha > 0.99f && Inside(seen, fr, 0.5f));
        }
        if (hidden) continue;
        // Unlike OwnButton, this also counts a button that is switched off: it still takes up its
        // place on the screen.
        const bool control = go.GetComponent<platform::Button>() != nullptr;
        // Images count as icons: no panel (something drawn inside it) and not stretched over
        // their parent, and not a part of a button (the button is the item).
        if (!text && !control) {
            const RectTransform* rt = e.rect;
            const bool stretched = rt->anchorMin.x != rt->anchorMax.x || rt->anchorMin.y != rt->anchorMax.y;
            bool panel = false;
            for (size_t j = i + 1; j < all.size() && !panel; ++j)
                panel = all[j].graphic && Under(all[j].rect->gameObject(), go);
            if (stretched || panel || OwnButton(go)) continue;
        }
        items.push_back({&go, r, control});
    }

    // Stays null when no element carries a ToastController, and then no overlap is excused as a
    // notice.
    const GameObject* notice = nullptr;
    for (const UiElement& e : all)
        if (const auto* toasts = e.rect->gameObject().GetComponent<ToastController>()) notice = toasts->toast.get();
    std::vector<std::string> faults;
    for (const Item& a : items) {
        // A text that is itself a button is judged only as a control. For the others the width is
        // looked at only once all glyphs are there, so one text gives at most one of these two
        // faults.
        if (const auto* text = a.go->GetComponent<platform::Text>(); text && !a.control) {
            const platform::Text::Shown shown = text->shown();
            const bool drawn =
                std::find(ui.mesh().drawnTexts.begin(), ui.mesh().drawnTexts.end(), text) != ui.mesh().drawnTexts.end();
            if (!drawn || shown.glyphs < shown.characters)
                faults.push_back(PathOf(*a.go) + " shows \"" + text->text() + "\" without all its glyphs");
            else if (!shown.fits || shown.width > text->rectTransform()->rect().width + 0.5f)
                faults.push_back(PathOf(*a.go) + " \"" + text->text() + "\" is wider than its rectangle");
        }
        // The safe area is checked only for controls that are within the screen, so a button over
        // the edge is reported once and not twice.
        if (!Inside(a.rect, screen, 0.5f))
            faults.push_back(PathOf(*a.go) + " runs over the screen's edge");
        else if (a.control && !Inside(a.rect, safe, 0.5f))
            faults.push_back(PathOf(*a.go) + " lies outside the safe area");
    }
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            const Item &a = items[i], &b = items[j];
            if (Under(*a.go, *b.go) || Under(*b.go, *a.go)) continue;
            const GameObject* own = OwnButton(*a.go);
            // The test for null matters: two items outside any button both give null, and
            // comparing those as equal would skip every such pair.
            if (own && own == OwnButton(*b.go)) continue;  // parts of one control
            // Neighbours may share up to one pixel, which scaling to whole pixels can cause.
            if (!Overlap(a.rect, b.rect, 1)) continue;
            // A notice is shown over the screen for a moment, by design; never over a bottom row.
            if (notice && (Under(*a.go, *notice) || Under(*b.go, *notice)) && !InRow(*a.go) && !InRow(*b.go)) continue;
            faults.push_back(PathOf(*a.go) + " overlaps " + PathOf(*b.go));
        }
    return faults;
}

// Takes the game through its screens for one size after another. Open must come first, as it sets
// the size that Check uses. HomeScreens ends on the loading view and LevelScreens carries on from
// there, so those two depend on their order, while EndScreen and SkinScreens load their own scene.
class LayoutCheckTest : public gametest::GameFixture {
protected:
    void Open(const ScreenSize& size) {
        // The test framework has already called SetUp before the test body, so Open closes that
        // engine before starting its own. Five sizes make six calls of each, and they stay paired.
        TearDown();
        SetUp();
        size_ = &size;
        platform::Content::InstallSceneBuilder();
        // The autoplayer plays only while player_ holds one; LevelScreens hands it the input with
        // emplace and takes it back with reset.
        platform::Engine::hooks().pollInput = [this] {
            if (player_) player_->Feed();
            platform::Input::BeginFrame();
        };
        platform::Screen::SetSize(size.width, size.height);
        // The insets go in as bottom second and top fourth, the reverse of their order in
        // ScreenSize: the third size passes 0, 50, 0, 100.
        platform::Screen::SetSafeAreaInsets(0, size.bottom, 0, size.top);
        // Ads that always fill, with no latency, keep chance and waiting out of the revive offer,
        // the test ad and the end screens with a video.
        platform::AdNetworks::SetCommandLine(
            "admob=fill:always,latency:0,duration:2;placement=fill:always,latency:0,duration:2");
    }
    void TearDown() override {
        player_.reset();
        // Set through a static call and put back here, so that the surface of a level played at
        // one size does not carry over to the next size or test.
        IngameManager::SetPillarSurfaceType(Tolvane::PillarSurfaceType::GRASS);
        GameFixture::TearDown();
    }

    // Faults are collected instead of asserted, so one run lists those of all states and sizes
    // together.
    void Check(const std::string& state) {
        for (const std::string& f : LayoutFaults(ui_, size_->width, size_->height))
            faults_.push_back(state + " at " + size_->name + ": " + f);
        ++checked_;
    }
    // Counts 60 frames to a second. Adding 0.5 rounds to the nearest frame, so a product a hair
    // under a whole number does not lose one.
    static void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    template <class Pred>
    static bool WaitFor(Pred pred, double seconds) {
        // The condition is tested before each frame, so one that already holds costs no frames. It
        // is asked once more for the result and must therefore have no side effects.
        for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) Frame();
        return pred();
    }
    static bool Up(const platform::Component* c) { return c && c->gameObject().activeInHierarchy(); }
    static Tolvane::CoinManager& Coins() { return *Tolvane::ServicesManager::Coins(); }
    static ViewManager& Views() { return *ViewManager::Instance; }
    static IngameViewController& Ingame() { return *Views().IngameViewController(); }

    void HomeScreens() {
        std::string error;
        // Written before the scene loads, so the environment is already unlocked when the views
        // start.
        platform::Prefs::SetInt("STONEWORKS", 1);  // unlocked; DUNES affordable at 300, GLACIER not
        ASSERT_TRUE(platform::SceneManager::LoadNow("Home", error)) << error;
        Frame();
        Coins().SetTotalCoins(300);
        HomeViewController& home = *Views().HomeViewController();
        Seconds(2);
        Check("Home");
        home.SettingBtn();
        Seconds(2.5);
        Check("settings");
        home.CloseSettingViewBtn();
        Seconds(1.5);
        home.RewardBtn();
        Seconds(2.5);
        Check("daily reward before a claim");
        home.dailyRewardViewControl->ClaimBtn();
        Seconds(1);
        Check("daily reward after a claim");
        home.dailyRewardViewControl->CloseBtn();
        Seconds(1.5);
        home.PlayBtn();
        Seconds(2.5);
        Check("environment picker");
        home.environmentViewControl->CloseBtn();
        Seconds(1.5);
        auto* popups = Views().gameObject().transform().Find("Popups");
        ASSERT_TRUE(popups);
        popups->gameObject().GetComponent<ToastController>()->Show("Copied to clipboard");
        Frame();
        // Checked one frame after Show, while the notice is up; the wait that follows lets it go
        // before the rating dialog opens.
        Check("toast");
        Seconds(2.5);
        popups->gameObject().GetComponent<RatingDialogController>()->Open();
        Frame();
        Check("rating dialog");
        popups->gameObject().GetComponent<RatingDialogController>()->LaterBtn();
        home.PlayBtn();
        Seconds(2.5);
        // The free environment needs no coins, so choosing it leads straight on to loading the
        // level.
        for (const auto& cell : home.environmentViewControl->listEnvironmentItem)
            if (cell->unlockPrice == 0) cell->SelectBtn();
        ASSERT_TRUE(WaitFor([] { return Up(Views().LoadingViewController()); }, 2));
        Check("loading");
    }

    void LevelScreens() {
        // No scene is loaded here: the level comes from the environment chosen at the end of
        // HomeScreens.
        ASSERT_TRUE(WaitFor([] { return IngameManager::Instance.get() != nullptr; }, 3));
        IngameManager& level = *IngameManager::Instance;
        PlayerHintsController* hints =
            Ingame().playingViewControl->gameObject().GetComponentInChildren<PlayerHintsController>(true);
        ASSERT_TRUE(hints);
        ASSERT_TRUE(WaitFor([&] { return hints->holdHintTrans->gameObject().activeInHierarchy(); }, 3));
        ASSERT_TRUE(WaitFor([] { return Up(Ingame().playingViewControl.get()); }, 1));
        Seconds(1);
        Check("HUD with the hold hint and the banner");
        player_.emplace(Autoplayer::Mode::Center, 3);
        ASSERT_TRUE(WaitFor([&] { return hints->perfectTrans->gameObject().activeInHierarchy(); }, 15));
        Seconds(0.3);
        Check("HUD with PERFECT!");
        // The autoplayer has to let go first, or its own presses would mix with the single short
        // one below.
        player_.reset();
        // A road far too short: the car falls and the revive offer counts down.
        ASSERT_TRUE(WaitFor(
            [&] { return level.NewestRoadPathControl() && !level.NewestRoadPathControl()->IsTouchDisabled(); }, 10));
        // Held for one frame, a sixtieth of a second. The wait above matters, because a press
        // while the road's touch is disabled would not count.
        platform::Input::Press();
        Frame();
        platform::Input::Release();
        ASSERT_TRUE(WaitFor([] { return Up(Ingame().reviveViewControl.get()); }, 10));
        Seconds(2.5);
        Check("revive offer");
        Ingame().reviveViewControl->ReviveBtn();
        Seconds(0.5);
        Check("test ad");
    }

    // The end screen of a level that ended as asked.
    void EndScreen(const char* state, bool completed, int coins, bool video) {
        std::string error;
        // Saved before the load, so that the level starts from it.
        platform::Prefs::SetInt("TOLVANE_SAVED_LEVEL", 3);
        ASSERT_TRUE(platform::SceneManager::LoadNow("Ingame", error)) << error;
        Seconds(1);
        // Nothing in this fixture puts the ad types back, which is why the cases without a video
        // stand last in the test's table.
        if (!video) Tolvane::ServicesManager::Ads()->listRewardedAdType.clear();
        Coins().SetCollectedCoins(coins);
        if (completed)
            IngameManager::Instance->CompletedLevel();
        else
            IngameManager::Instance->GameOver();
        Seconds(2.5);
        ASSERT_TRUE(Up(Ingame().endGameViewControl.get()));
        Check(state);
    }

    void SkinScreens() {
        std::string error;
        ASSERT_TRUE(platform::SceneManager::LoadNow("Skin", error)) << error;
        Seconds(1.5);
        SkinViewController& view = *Views().SkinViewController();
        const auto& skins = SkinManager::Instance->ListSkinControl();
        ASSERT_GE(skins.size(), 3u);
        Check("skins with the selected skin");
        SkinController* locked = skins[1].get();
        // Exactly the price, the least that affords the skin; one coin less below is the most that
        // does not. For a price of 100 that is 100 and 99.
        Coins().SetTotalCoins(locked->SkinPrice());
        view.UpdateUI(locked);
        Frame();
        Check("skins with an affordable skin");
        Coins().SetTotalCoins(locked->SkinPrice() - 1);
        view.UpdateUI(locked);
        Frame();
        Check("skins with a skin too dear");
        // The coins stay one short of the price, so only the stored unlock can change what the
        // view shows.
        platform::Prefs::SetInt(locked->skinName, 1);
        view.UpdateUI(locked);
        Frame();
        Check("skins with an unlocked skin");
    }

    platform::NullUiRenderer ui_;  // one per engine: its texts and fonts are that engine's
    const ScreenSize* size_ = nullptr;
    std::optional<Autoplayer> player_;
    // Like checked_, not cleared by Open, so it adds up over all the sizes.
    std::vector<std::string> faults_;
    int checked_ = 0;
};

TEST_F(LayoutCheckTest, EveryScreenInEveryStateHoldsItsLayoutAtEverySize) {
    for (const ScreenSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Open(size);
        HomeScreens();
        LevelScreens();
        const struct {
            const char* state;
            bool completed;
            int coins;
            bool video;
        } ends[] = {{"end screen completed with coins and a video", true, 12, true},
                    {"end screen failed with coins and a video", false, 12, true},
                    {"end screen completed without coins", true, 0, true},
                    {"end screen failed with coins and no video", false, 12, false},
                    {"end screen completed with coins and no video", true, 12, false}};
        for (const auto& e : ends) EndScreen(e.state, e.completed, e.coins, e.video);
        SkinScreens();
    }
    // Eight home states, four in the level, five end screens and four skin states make 21, or 105
    // over five sizes. A failed ASSERT leaves only the helper it stands in and the test runs on,
    // so this count also shows that states were skipped.
    EXPECT_EQ(checked_, 21 * static_cast<int>(std::size(kSizes))) << "every state was reached";
    std::string all;
    for (const std::string& f : faults_) all += "\n  " + f;
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults:" << all;
}

}  // namespace
