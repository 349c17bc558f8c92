#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

namespace {
struct State {
    int width = 540;
    int height = 960;
    float left = 0, bottom = 0, right = 0, top = 0;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }

void Screen::SetSize(int width, int height) {
    S().width = std::max(width, 1);
    S().height = std::max(height, 1);
}

UiRect Screen::safeArea() {
    const State& s = S();
    const float w = std::max(static_cast<float>(s.width) - s.left - s.right, 1.f);
    const float h = std::max(static_cast<float>(s.height) - s.bottom - s.top, 1.f);
    return {s.left, s.bottom, w, h};
}

void Screen::SetSafeAreaInsets(float left, float bottom, float right, float top) {
    State& s = S();
    s.left = std::max(left, 0.f);
    s.bottom = std::max(bottom, 0.f);
    s.right = std::max(right, 0.f);
    s.top = std::max(top, 0.f);
}

void Screen::Reset() { S() = State{}; }

}  // namespace platform
