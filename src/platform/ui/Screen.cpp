#include "platform/ui/Screen.h"

#include <algorithm>

#include "platform/ui/UiWorld.h"

namespace platform {

namespace {
using State = UiWorld::ScreenState;
// With no engine running (a window opening before the game starts) the surface reads as the
// default and a size set is dropped: the window sets it again as it polls each frame.
const State& S() {
    static const State fallback;
    const UiWorld* ui = UiWorld::currentOrNull();
    return ui ? ui->screen : fallback;
}
State* Writable() {
    UiWorld* ui = UiWorld::currentOrNull();
    return ui ? &ui->screen : nullptr;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }

void Screen::SetSize(int width, int height) {
    State* s = Writable();
    if (!s) return;
    s->width = std::max(width, 1);
    s->height = std::max(height, 1);
}

namespace {
UiRect Inside(const State& s, float bottom, float top) {
    const float w = std::max(static_cast<float>(s.width) - s.left - s.right, 1.f);
    const float h = std::max(static_cast<float>(s.height) - bottom - top, 1.f);
    return {s.left, bottom, w, h};
}
}  // namespace

UiRect Screen::safeArea() {
    const State& s = S();
    // A strip at an edge lies over that edge's inset, not beyond it.
    return Inside(s, std::max(s.bottom, s.reservedBottom), std::max(s.top, s.reservedTop));
}
UiRect Screen::deviceSafeArea() {
    const State& s = S();
    return Inside(s, s.bottom, s.top);
}

void Screen::SetSafeAreaInsets(float left, float bottom, float right, float top) {
    State* s = Writable();
    if (!s) return;
    s->left = std::max(left, 0.f);
    s->bottom = std::max(bottom, 0.f);
    s->right = std::max(right, 0.f);
    s->top = std::max(top, 0.f);
}

void Screen::ReserveEdges(float bottom, float top) {
    State* s = Writable();
    if (!s) return;
    s->reservedBottom = std::max(bottom, 0.f);
    s->reservedTop = std::max(top, 0.f);
}

}  // namespace platform
