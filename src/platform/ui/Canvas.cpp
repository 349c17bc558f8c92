#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/ComponentType.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiWorld.h"

namespace platform {

TOLVANE_REGISTER_COMPONENT(Canvas);

namespace {

UiWorld& S() { return UiWorld::current(); }

struct Frame {
    Vector2 origin;  // screen position of the local origin (the pivot)
    Vector2 scale;   // pixels per local unit
};

// The components of one object the layout looks at, each the first live one of its kind, as
// GetComponent would find it.
struct Parts {
    RectTransform* rect = nullptr;
    SafeArea* safeArea = nullptr;
    Graphic* graphic = nullptr;
    Button* button = nullptr;
    GridLayoutGroup* grid = nullptr;
};

enum Role : uint8_t { kRect = 1, kSafeArea = 2, kGraphic = 4, kButton = 8, kGrid = 16 };

// What a component is to the layout: the walk asks it of every component of every node each
// frame, five kinds at once, answered once per class.
uint8_t RolesOf(const Component& c) {
    return static_cast<uint8_t>(KindsOf<RectTransform, SafeArea, Graphic, Button, GridLayoutGroup>(c.Type(), c));
}

Parts PartsOf(const GameObject& go) {
    Parts p;
    for (const auto& c : go.components()) {
        if (c->IsDestroyed()) continue;
        const uint8_t r = RolesOf(*c);
        if ((r & kRect) && !p.rect) p.rect = static_cast<RectTransform*>(c.get());
        if ((r & kSafeArea) && !p.safeArea) p.safeArea = static_cast<SafeArea*>(c.get());
        if ((r & kGraphic) && !p.graphic) p.graphic = static_cast<Graphic*>(c.get());
        if ((r & kButton) && !p.button) p.button = static_cast<Button*>(c.get());
        if ((r & kGrid) && !p.grid) p.grid = static_cast<GridLayoutGroup*>(c.get());
    }
    return p;
}

}  // namespace

// Walks one canvas's tree: rectangles from anchors, screen frames from scales, grids and the
// safe area applied on the way down.
class CanvasLayout {
public:
    CanvasLayout(std::vector<UiElement>& out, int w, int h) : out_(out), w_(w), h_(h) {}

    void Root(Canvas& canvas, RectTransform& rt) {
        const float s = canvas.ScaleFactorFor(w_, h_);
        scale_ = s;
        reference_ = canvas.referenceResolution;
        const float cw = static_cast<float>(w_) / s, ch = static_cast<float>(h_) / s;
        rt.rect_ = {-cw * 0.5f, -ch * 0.5f, cw, ch};
        Place(rt, {{static_cast<float>(w_) * 0.5f, static_cast<float>(h_) * 0.5f}, {s, s}});
        Node(rt, PartsOf(rt.gameObject()), {static_cast<float>(w_) * 0.5f, static_cast<float>(h_) * 0.5f}, {s, s},
             Color::white(), false);
    }

private:
    static void Place(RectTransform& rt, Frame f) {
        rt.screenOrigin_ = f.origin;
        rt.screenScale_ = f.scale;
        const Vector2 a = rt.ToScreen(rt.rect_.min()), b = rt.ToScreen(rt.rect_.max());
        rt.screenRect_ = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }

    // `rt` has its rectangle; lists it and lays out its children. `parts` are its object's.
    void Node(RectTransform& rt, const Parts& parts, Vector2 origin, Vector2 scale, Color tint, bool disabled) {
        Graphic* graphic = parts.graphic;
        if (graphic && !graphic->isActiveAndEnabled()) graphic = nullptr;
        if (const Button* b = parts.button) {
            if (!b->interactable) disabled = true;
            if (b->pressed() && b->isActiveAndEnabled()) {
                // The pressed look shrinks the button about its pivot, subtree and all.
                scale = scale * b->pressedScale;
                tint = tint * b->pressedTint;
                rt.screenScale_ = scale;
                Place(rt, {origin, scale});
            }
        }
        out_.push_back({&rt, graphic, tint, disabled, scale_});
        if (const GridLayoutGroup* g = parts.grid; g && g->isActiveAndEnabled()) g->Arrange(rt);
        const UiRect pr = rt.rect_;
        for (Transform* t : rt.transform().children()) {
            GameObject& child = t->gameObject();
            if (!child.activeInHierarchy()) continue;
            const Parts childParts = PartsOf(child);
            RectTransform* c = childParts.rect;
            if (!c) continue;
            if (const SafeArea* area = childParts.safeArea) FitSafeArea(*c, rt, *area);
            const Vector2 aMin{pr.x + pr.width * c->anchorMin.x, pr.y + pr.height * c->anchorMin.y};
            const Vector2 aMax{pr.x + pr.width * c->anchorMax.x, pr.y + pr.height * c->anchorMax.y};
            const Vector2 size = aMax - aMin + c->sizeDelta;
            const Vector2 local{aMin.x + (aMax.x - aMin.x) * c->pivot.x + c->anchoredPosition.x,
                                aMin.y + (aMax.y - aMin.y) * c->pivot.y + c->anchoredPosition.y};
            c->rect_ = {-size.x * c->pivot.x, -size.y * c->pivot.y, size.x, size.y};
            const Vector3 ls = t->localScale();
            const Vector2 childOrigin{origin.x + scale.x * local.x, origin.y + scale.y * local.y};
            const Vector2 childScale{scale.x * ls.x, scale.y * ls.y};
            Place(*c, {childOrigin, childScale});
            Node(*c, childParts, childOrigin, childScale, tint, disabled);
        }
    }

    // The safe area in the parent's (the canvas's) rectangle; on a landscape screen, within the
    // column of the reference's shape in its middle.
    void FitSafeArea(RectTransform& c, const RectTransform& parent, const SafeArea& area) const {
        UiRect safe = area.deviceOnly ? Screen::deviceSafeArea() : Screen::safeArea();
        const UiRect p = parent.screenRect();
        if (p.width <= 0 || p.height <= 0) return;
        if (area.portraitColumn && p.width > p.height) {
            const float column = p.height * reference_.x / reference_.y;
            const float left = std::max(safe.x, p.x + (p.width - column) * 0.5f);
            const float right = std::min(safe.xMax(), p.x + (p.width + column) * 0.5f);
            if (right > left) safe = {left, safe.y, right - left, safe.height};
        }
        c.anchorMin = {(safe.x - p.x) / p.width, (safe.y - p.y) / p.height};
        c.anchorMax = {(safe.xMax() - p.x) / p.width, (safe.yMax() - p.y) / p.height};
        c.anchoredPosition = {0, 0};
        c.sizeDelta = {0, 0};
    }

    std::vector<UiElement>& out_;
    int w_, h_;
    float scale_ = 1;
    Vector2 reference_{1080, 1920};
};

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Check([](const Canvas& c, const ContentCheck& check) {
            if (!(c.referenceResolution.x > 0 && c.referenceResolution.y > 0 && c.referenceResolution.x <= 8192 &&
                  c.referenceResolution.y <= 8192))
                check.Fail("referenceResolution", "must lie above 0 and up to 8192 points both ways, as a window does");
            if (!c.gameObject().GetComponent<RectTransform>())
                check.Fail("", "a Canvas needs a RectTransform on its object");
        });
}

float Canvas::ScaleFactorFor(int w, int h) const {
    const float sx = static_cast<float>(w) / referenceResolution.x;
    const float sy = static_cast<float>(h) / referenceResolution.y;
    // The lower bound keeps the scale above zero, as Root divides by it.
    return std::max(std::min(sx, sy), 1e-4f);
}

void Canvas::OnEnable() {
    S().canvases.push_back(this);
    ++S().canvasesVersion;
}
void Canvas::OnDisable() {
    auto& list = S().canvases;
    // Keeps the order of the remaining canvases, which decides who draws first among equal
    // sortingOrder values.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int Canvas::activeCount() { return static_cast<int>(S().canvases.size()); }
const std::vector<UiElement>& Canvas::elements() {
    EnsureLaidOut();
    return S().elements;
}

void Canvas::EnsureLaidOut() {
    if (S().laidOutFrame != Time::frameCount()) LayoutAll(Screen::width(), Screen::height());
}

void EnsureUiLaidOut() { Canvas::EnsureLaidOut(); }

void Canvas::LayoutAll(int w, int h) {
    UiWorld& s = S();
    s.laidOutFrame = Time::frameCount();  // first: what the layout reads of itself is this frame's
    s.elements.clear();
    s.sorted.clear();
    for (Canvas* c : s.canvases) {
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        RectTransform* rt = c->GetComponent<RectTransform>();
        // A canvas inside another UI tree is laid out as part of that tree.
        if (!rt || rt->parentRect()) continue;
        s.sorted.push_back(c);
    }
    // Stable by hand: std::stable_sort may take a buffer from the heap.
    for (size_t i = 1; i < s.sorted.size(); ++i)
        for (size_t j = i; j > 0 && s.sorted[j - 1]->sortingOrder > s.sorted[j]->sortingOrder; --j)
            std::swap(s.sorted[j - 1], s.sorted[j]);
    CanvasLayout layout(s.elements, std::max(w, 1), std::max(h, 1));
    for (Canvas* c : s.sorted) {
        c->scaleFactor_ = c->ScaleFactorFor(std::max(w, 1), std::max(h, 1));
        layout.Root(*c, *c->GetComponent<RectTransform>());
    }
}

}  // namespace platform
