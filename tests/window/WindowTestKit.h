#pragma once
// Shared by the window tests: skipping where there is no X server to draw on, pixels of a
// picture, and colour families (a face lit anywhere between ambient and full light).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/SceneManager.h"
#include "platform/device/sdl/SdlWindow.h"
#include "platform/math/Color.h"
#include "platform/render/gles3/GlesRenderer.h"

namespace windowtest {

// A small portrait window that draws as fast as it can, so tests do not wait on vsync.
inline platform::SdlWindow::Settings SmallWindow() {
    platform::SdlWindow::Settings s;
    s.width = 270;
    s.height = 480;
    s.vsync = false;
    return s;
}

// CTest runs these under xvfb-run (tests/window/run-under-xvfb); it sets TOLVANE_NO_XVFB
// where xvfb-run is missing.
#define TOLVANE_SKIP_WITHOUT_DISPLAY()                                                                        \
    do {                                                                                                      \
        if (const char* why = std::getenv("TOLVANE_NO_XVFB"); why && *why)                                    \
            GTEST_SKIP() << "window tests skipped: " << why << " (scripts/setup installs xvfb)";              \
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))                                       \
            GTEST_SKIP() << "window tests skipped: no display (run them through CTest, which uses xvfb-run)"; \
    } while (0)

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline Rgb ToRgb(const platform::Color& c) {
    auto q = [](float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255.f)); };
    return {q(c.r), q(c.g), q(c.b)};
}

inline int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top row first

    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Share of the pixels in rows [y0, y1) that pass `test`.
    template <class Test>
    double Share(int y0, int y1, Test&& test) const {
        long n = 0, hit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < width; ++x, ++n)
                if (test(at(x, y))) ++hit;
        return n ? static_cast<double>(hit) / static_cast<double>(n) : 0;
    }
    // Mean position of the pixels that pass `test`; false when none does.
    template <class Test>
    bool Centroid(Test&& test, double& cx, double& cy) const {
        double sx = 0, sy = 0;
        long n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (test(at(x, y))) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        if (n == 0) return false;
        cx = sx / static_cast<double>(n);
        cy = sy / static_cast<double>(n);
        return true;
    }
};

// `p` is `base` under some light k in [kMin, kMax]: p = k * base within rounding.
inline bool LitVersionOf(Rgb p, Rgb base, double kMin = 0.3, double kMax = 1.02) {
    const double dot = p.r * base.r + p.g * base.g + p.b * base.b;
    const double bb = base.r * base.r + base.g * base.g + base.b * base.b;
    if (bb == 0) return false;
    const double k = dot / bb;
    if (k < kMin || k > kMax) return false;
    const double er = p.r - k * base.r, eg = p.g - k * base.g, eb = p.b - k * base.b;
    return std::sqrt(er * er + eg * eg + eb * eb) < 8.0;
}

// `p` is `sky` brightened toward white by up to `most` (the background gradient).
inline bool SkyLike(Rgb p, Rgb sky, double most = 0.4) {
    auto t = [](int v, int s) { return s >= 255 ? 0.0 : static_cast<double>(v - s) / (255.0 - s); };
    const double tr = t(p.r, sky.r), tg = t(p.g, sky.g), tb = t(p.b, sky.b);
    const double lo = std::fmin(tr, std::fmin(tg, tb)), hi = std::fmax(tr, std::fmax(tg, tb));
    return lo > -0.03 && hi < most && hi - lo < 0.06;
}

// One frame drawn into the window, read back as a picture, then shown.
inline Picture DrawPicture(platform::SdlWindow& window, platform::GlesRenderer& renderer) {
    window.PollEvents();
    int w = 0, h = 0;
    window.drawableSize(w, h);
    renderer.Draw(w, h);
    Picture p;
    std::string error;
    EXPECT_TRUE(renderer.ReadPixels(p.width, p.height, p.rgb, error)) << error;
    window.Swap();
    return p;
}

// Makes `objects` (a JSON list of UI objects) the live scene; false with `error` set when it
// does not load.
inline bool LoadUiObjects(const std::string& objects, std::string& error) {
    const std::string text = std::string(R"({"objects": )") + objects + "}";
    platform::SceneManager::SetBuilder(
        [text](const std::string&, platform::Scene& into, int&, int, bool& finished, std::string& err) {
            try {
                platform::Content::BuildFromText("scenes/Ui.json", text, into);
            } catch (const platform::ContentError& e) {
                err = e.what();
                return false;
            }
            finished = true;
            return true;
        });
    return platform::SceneManager::LoadNow("Ui", error);
}

// Makes scene `name` of the content under `root` the live scene, as the game loads it; false
// with `error` set when it does not load.
inline bool LoadContentScene(const std::string& root, const std::string& name, std::string& error) {
    platform::Content::SetRoot(root);
    platform::Content::LoadTemplates();
    platform::Content::InstallSceneBuilder();
    return platform::SceneManager::LoadNow(name, error);
}

}  // namespace windowtest
