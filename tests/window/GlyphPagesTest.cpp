// Glyphs in a real window: every glyph of every text drawn whatever the screen's size and the
// number of texts, in one draw wherever in the texture they are, glyph pages emptied for others
// and their texts laid out again when shown, and texts laid out exactly as the headless UI
// pass lays them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "WindowTestKit.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/device/sdl/SdlWindow.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/gles3/GlesRenderer.h"
#include "platform/render/gles3/GlesUiPass.h"
#include "platform/render/gles3/GlyphAtlas.h"
#include "platform/render/null/NullUiRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiMeshBuilder.h"

using namespace platform;
using namespace windowtest;

namespace {

constexpr const char* kPool = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kRows = 20, kColumns = 2, kTexts = kRows * kColumns;

// Eight characters of the pool from `offset` on.
std::string Word(int offset) {
    std::string s;
    for (int k = 0; k < 8; ++k) s += kPool[(offset + k) % 36];
    return s;
}

// Two groups of 40 texts in a grid over the whole canvas, each text its own size, white with a
// red outline, the two fonts in turn; group B is hidden.
std::string Screen() {
    std::string s =
        R"([{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)";
    for (const char* group : {"A", "B"}) {
        s += std::string(group == std::string("A") ? "" : ",") + R"({"name": ")" + group + R"(", "active": )" +
             (group == std::string("A") ? "true" : "false") +
             R"(, "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}], "children": [)";
        for (int i = 0; i < kTexts; ++i) {
            const int size = (group == std::string("A") ? 50 : 30) + i;
            s +=
                std::string(i ? "," : "") + R"({"name": "T)" + std::to_string(i) +
                R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], )" +
                R"("anchoredPosition": [)" + std::to_string(i % kColumns * 540) + ", " +
                std::to_string(-(i / kColumns) * 96) + R"(], "sizeDelta": [540, 96]}, {"type": "Text", "text": ")" +
                Word(i * 5) + R"(", "fontSize": )" + std::to_string(size) + R"(, "font": ")" +
                (i % 2 ? "body" : "title") + R"(", "outline": true, "outlineColor": [1, 0, 0, 1]}]})";
        }
        s += "]}";
    }
    return s + "]}]";
}

class GlyphPagesTest : public ::testing::Test {
protected:
    // A window of that size showing the screen of texts, or nothing yet.
    void Open(int width, int height, bool texts = true) {
        TOLVANE_SKIP_WITHOUT_DISPLAY();
        std::string error;
        SdlWindow::Settings settings = SmallWindow();
        settings.offscreen = true;  // any size, whatever the screen
        settings.width = width;
        settings.height = height;
        ASSERT_EQ(window_.Open(settings, error), SdlWindow::OpenResult::Ok) << error;
        ASSERT_TRUE(renderer_.Init(error)) << error;
        renderer_.multisample(0);
        renderer_.postAntialias(false);
        opened_ = true;
        engine_.emplace();
        if (!texts) return;
        ASSERT_TRUE(windowtest::LoadUiObjects(Screen(), error)) << error;
        ASSERT_TRUE(Engine::Frame(1.0 / 60, false, error)) << error;
    }
    void TearDown() override {
        if (!opened_) return;
        engine_.reset();
        renderer_.Shutdown();
        window_.Close();
    }
    Picture Draw() { return DrawPicture(window_, renderer_); }
    static Text* TextOf(const char* group, int i) {
        GameObject* go = SceneManager::GetActiveScene().Find(std::string("Canvas/") + group + "/T" + std::to_string(i));
        return go ? go->GetComponent<Text>() : nullptr;
    }
    const UiMeshBuilder& Mesh() { return renderer_.ui().mesh(); }
    // The texture layers the last draw read.
    int LayersDrawn() {
        std::set<float> layers;
        for (const UiMeshBuilder::Vertex& v : Mesh().vertices) layers.insert(v.layer);
        return static_cast<int>(layers.size());
    }
    void DrawsEveryGlyphAt(int width, int height, bool overflows);

    // Every text of the group shows all its characters, and every glyph quad of the last draw
    // holds its ink in the picture: white for a face, red for an outline.
    void ExpectEveryGlyphDrawn(const Picture& p, const char* group) {
        int characters = 0;
        for (int i = 0; i < kTexts; ++i) {
            const Text::Shown s = TextOf(group, i)->shown();
            EXPECT_EQ(s.glyphs, s.characters) << group << i << " " << TextOf(group, i)->text();
            characters += s.characters;
        }
        const auto& v = Mesh().vertices;
        ASSERT_EQ(v.size() / 4, static_cast<size_t>(characters) * 2) << "a face and an outline for each character";
        int blank = 0;
        for (size_t q = 0; q < v.size(); q += 4) {
            const bool face = v[q].g > 128;
            const int x0 = static_cast<int>(v[q].x), x1 = static_cast<int>(v[q + 2].x);
            const int top = p.height - static_cast<int>(v[q + 2].y), bottom = p.height - static_cast<int>(v[q].y);
            int ink = 0, area = 0;
            for (int y = std::max(top, 0); y < std::min(bottom, p.height); ++y)
                for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x, ++area) {
                    const Rgb c = p.at(x, y);
                    ink += face ? (c.r > 200 && c.g > 200 && c.b > 200) : (c.r > 150 && c.g < 90);
                }
            blank += area == 0 || ink * 20 < area;
        }
        EXPECT_EQ(blank, 0) << "glyph quads without their ink, of " << v.size() / 4;
        EXPECT_EQ(renderer_.uiDrawCalls(), 1) << "and one draw for them all";
    }

    SdlWindow window_;
    GlesRenderer renderer_;
    bool opened_ = false;
    SettingsStore store_{""};
    std::optional<Engine> engine_;
};

// At 2160 x 3840 the glyphs of one screen are more than the shared page holds; at 1080 x 1920
// the views not shown yet fill it first (their glyphs are drawn ahead of need), and then every
// text changes to characters not drawn before.
void GlyphPagesTest::DrawsEveryGlyphAt(int width, int height, bool overflows) {
    Open(width, height);
    if (HasFatalFailure() || IsSkipped()) return;
    Picture p = Draw();
    ASSERT_EQ(p.width, width) << "the window is as large as asked";
    ASSERT_EQ(p.height, height);
    ExpectEveryGlyphDrawn(p, "A");
    EXPECT_EQ(renderer_.ui().glyphAtlas().pages() > 0, overflows) << "the first screen needs pages of glyphs alone";
    for (int frame = 0; frame < 120; ++frame) Draw();  // the hidden group's glyphs drawn ahead
    for (int i = 0; i < kTexts; ++i) TextOf("A", i)->SetText(Word(i * 5 + 3) + "!?");
    p = Draw();
    ExpectEveryGlyphDrawn(p, "A");
    EXPECT_GT(renderer_.ui().glyphAtlas().pages(), 0) << "the new characters went to pages of glyphs alone";
    EXPECT_GT(std::popcount(Mesh().glyphPages), 1) << "and the one draw reads several pages";
}

TEST_F(GlyphPagesTest, EveryGlyphOfManyTextsIsDrawnAtAPhonesSize) { DrawsEveryGlyphAt(1080, 1920, false); }
TEST_F(GlyphPagesTest, EveryGlyphOfManyTextsIsDrawnAtTwiceAPhonesSize) { DrawsEveryGlyphAt(2160, 3840, true); }

// With no room in the shared page and small pages, one kept: showing one group empties the
// pages only the other drew from, and the other, shown again, is laid out anew and looks the
// same to the pixel.
TEST_F(GlyphPagesTest, PagesNoFrameDrawsFromAreEmptiedAndTheirTextsLaidOutAgainWhenShown) {
    Open(540, 960);
    if (HasFatalFailure() || IsSkipped()) return;
    GlyphAtlas& atlas = renderer_.ui().glyphAtlas();
    atlas.SetAreas(nullptr, 0);
    atlas.SetPages(128, 1);
    GameObject* a = SceneManager::GetActiveScene().Find("Canvas/A");
    GameObject* b = SceneManager::GetActiveScene().Find("Canvas/B");
    const Picture first = Draw();
    ExpectEveryGlyphDrawn(first, "A");
    EXPECT_EQ(renderer_.uiTextLayouts(), kTexts);
    const int pagesForA = atlas.pages();
    EXPECT_GT(pagesForA, 2) << "the group needs several small pages";
    EXPECT_EQ(std::popcount(Mesh().glyphPages), pagesForA) << "drawn from them all, in one draw";
    EXPECT_EQ(atlas.pagesEmptied(), 0) << "pages a frame draws from are never emptied";

    a->SetActive(false);
    b->SetActive(true);
    ExpectEveryGlyphDrawn(Draw(), "B");
    Draw();
    EXPECT_GT(atlas.pagesEmptied(), 0) << "the first group's pages, drawn from by no frame";
    // New glyphs go into the emptied pages, over the first group's.
    for (int i = 0; i < kTexts; ++i) TextOf("B", i)->SetText(Word(i * 5 + 3));
    ExpectEveryGlyphDrawn(Draw(), "B");

    b->SetActive(false);
    a->SetActive(true);
    const Picture again = Draw();
    EXPECT_EQ(renderer_.uiTextLayouts(), kTexts) << "their glyphs moved: laid out again";
    ExpectEveryGlyphDrawn(again, "A");
    int differ = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) differ += Distance(first.at(x, y), again.at(x, y)) != 0;
    EXPECT_EQ(differ, 0) << "pixels unlike the first picture of the group";
    Draw();
    EXPECT_EQ(renderer_.uiTextLayouts(), 0) << "and then kept";
}

// The window's texts against the headless pass's at the same size: the same block, size and
// glyphs for each, wrapped, shrunk or as they are.
TEST_F(GlyphPagesTest, TextsAreLaidOutAsTheHeadlessPassLaysThemOut) {
    Open(1080, 1920);
    if (HasFatalFailure() || IsSkipped()) return;
    for (int i = 0; i < kTexts; i += 3) {
        Text* t = TextOf("A", i);
        t->wrap = i % 2 == 0;
        t->SetText(i % 4 == 0 ? "WATCH A VIDEO TO KEEP GOING" : "Enjoying the game?");
    }
    Draw();
    std::vector<Text::Shown> window;
    for (const Text* t : Mesh().drawnTexts) window.push_back(t->shown());
    ASSERT_EQ(window.size(), static_cast<size_t>(kTexts));
    NullUiRenderer headless;
    headless.Draw(1080, 1920);
    ASSERT_EQ(headless.mesh().drawnTexts.size(), window.size());
    int shrunk = 0, wrapped = 0;
    for (size_t i = 0; i < window.size(); ++i) {
        SCOPED_TRACE(headless.mesh().drawnTexts[i]->text());
        const Text::Shown h = headless.mesh().drawnTexts[i]->shown();
        EXPECT_EQ(h.width, window[i].width);
        EXPECT_EQ(h.height, window[i].height);
        EXPECT_EQ(h.fontSize, window[i].fontSize);
        EXPECT_EQ(h.characters, window[i].characters);
        EXPECT_EQ(h.glyphs, window[i].glyphs);
        EXPECT_EQ(h.fits, window[i].fits);
        shrunk += h.fontSize < static_cast<float>(headless.mesh().drawnTexts[i]->fontSize);
        wrapped += h.height > h.fontSize * 1.6f;
    }
    EXPECT_GT(shrunk, 0) << "the case of a text drawn smaller is in the table";
    EXPECT_GT(wrapped, 0) << "and that of one broken into lines";
}

// The game at a phone's size: its HUD over a level, the revive offer and the end screen after a
// fall, with their glyphs in the fixed layers and in pages of their own, each frame's UI one
// draw, and one more where blocks of plain colour (the banner, a panel's centre) go first (a
// backdrop over the whole screen is folded into the scene, not drawn).
TEST_F(GlyphPagesTest, TheGamesScreensAtAPhonesSizeAreOneDrawEach) {
    const std::string game = TOLVANE_ASSETS_DIR;
    if (!std::filesystem::exists(game + "/scenes/Ingame.json")) GTEST_SKIP() << "the game has no Ingame scene yet";
    Open(1080, 1920, false);
    if (HasFatalFailure() || IsSkipped()) return;
    SettingsStore::SetMain(&store_);
    std::string error;
    ASSERT_TRUE(windowtest::LoadContentScene(game, "Ingame", error)) << error;
    Engine::hooks().pollInput = [] { Input::BeginFrame(); };
    Engine::hooks().draw = [this] { renderer_.Draw(1080, 1920); };
    int most = 0, fewest = 99, layers = 0, pages = 0, plainFirst = 0;
    for (int f = 0; f < 10 * 60; ++f) {
        // A short hold: the road falls short, the revive offer counts down, the end screen comes.
        if (f == 30) Input::Press();
        if (f == 40) Input::Release();
        ASSERT_TRUE(Engine::Frame(1.0 / 60, false, error)) << error;
        window_.Swap();
        const int draws = renderer_.uiDrawCalls() - (renderer_.ui().plainQuads() > 0 ? 1 : 0);
        plainFirst += renderer_.ui().plainQuads() > 0;
        most = std::max(most, draws);
        fewest = std::min(fewest, draws);
        layers = std::max(layers, LayersDrawn());
        pages = std::max(pages, renderer_.ui().glyphAtlas().pages());
    }
    EXPECT_EQ(fewest, 1) << "every frame has a UI";
    EXPECT_EQ(most, 1);
    EXPECT_GT(plainFirst, 0) << "the banner alone is enough at this size";
    EXPECT_GE(layers, 3) << "sprites, the white block and glyphs in more than one layer";
    EXPECT_GT(pages, 0) << "some glyphs in pages of their own";
}

}  // namespace
