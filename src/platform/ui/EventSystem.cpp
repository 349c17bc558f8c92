/*
 * Turns the mouse's state into press, click and drag calls on UI components. Process() reads the
 * pointer and runs Down, Held and Up in that order, so a press and a release seen in one frame
 * still make a whole gesture. Down picks the targets, and the gesture state in the current UiWorld
 * keeps them until Up clears them. Hits come from Raycast over the canvases' element list.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiWorld.h"

namespace platform {

namespace {

using State = UiWorld::Gesture;
State& S() { return UiWorld::current().gesture; }

// Climbs from the hit object towards the root and stops at the first live, enabled component that
// is a Handler, so a press on a label reaches the button above it. A null hit gives null and
// leaves `owner` untouched.
template <class Handler>
Component* NearestWith(RectTransform* hit, GameObject** owner = nullptr) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
            if (dynamic_cast<Handler*>(c.get())) {
                if (owner) *owner = &t->gameObject();
                return c.get();
            }
        }
    }
    return nullptr;
}

template <class Fn>
void EachDragHandler(GameObject& go, Fn&& fn) {
    for (const auto& c : go.components()) {
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<DragHandler*>(c.get())) fn(*h);
    }
}

void Down(State& s, Vector2 pos) {
    RectTransform* hit = EventSystem::Raycast(pos);
    s.pressing = true;
    s.dragging = false;
    s.data = {};
    s.data.position = s.data.pressPosition = pos;
    GameObject* dragOwner = nullptr;
    NearestWith<DragHandler>(hit, &dragOwner);
    // Keeps the object rather than one component, since EachDragHandler calls every enabled drag
    // handler on it.
    s.dragObject = dragOwner;
    Component* press = NearestWith<ClickHandler>(hit);
    s.press = press;
    if (press) dynamic_cast<ClickHandler*>(press)->OnPointerDown(s.data);
}

void Up(State& s, Vector2 pos) {
    s.data.delta = pos - s.data.position;
    s.data.position = pos;
    // OnPointerUp runs before the click test and may change the gesture or disable the component,
    // hence the second look at s.press.
    if (Component* press = s.press.get()) {
        auto* h = dynamic_cast<ClickHandler*>(press);
        h->OnPointerUp(s.data);
        // Still the one under the pointer: that is a click.
        if (s.press.get() == press && NearestWith<ClickHandler>(EventSystem::Raycast(pos)) == press &&
            press->isActiveAndEnabled())
            h->OnPointerClick(s.data);
    }
    if (s.dragging)
        if (GameObject* go = s.dragObject.get()) EachDragHandler(*go, [&](DragHandler& d) { d.OnEndDrag(s.data); });
    s.pressing = s.dragging = false;
    s.press = nullptr;
    s.dragObject = nullptr;
}

void Held(State& s, Vector2 pos) {
    const Vector2 delta = pos - s.data.position;
    GameObject* go = s.dragObject.get();
    // Measured from the press position, so slow movement adds up: with a threshold of 10, a press
    // at (100,100) starts dragging at (106,108).
    if (!s.dragging && go && Vector2::Distance(pos, s.data.pressPosition) >= EventSystem::dragThreshold) {
        s.dragging = true;
        s.data.dragging = true;
        // A drag takes the gesture: a button pressed on another object gets no click.
        if (Component* press = s.press.get(); press && &press->gameObject() != go) {
            dynamic_cast<ClickHandler*>(press)->OnPointerUp(s.data);
            s.press = nullptr;
        }
        // OnBeginDrag still sees the position from before this move; the OnDrag below then
        // delivers the move itself.
        EachDragHandler(*go, [&](DragHandler& d) { d.OnBeginDrag(s.data); });
    }
    s.data.delta = delta;
    s.data.position = pos;
    // A still pointer sends no OnDrag. The object is fetched again because OnBeginDrag may have
    // destroyed it.
    if (s.dragging && (delta.x != 0 || delta.y != 0))
        if ((go = s.dragObject.get())) EachDragHandler(*go, [&](DragHandler& d) { d.OnDrag(s.data); });
}

}  // namespace

void EventSystem::Process() {
    // What the pointer reaches is read from this frame's layout (Canvas::EnsureLaidOut).
    State& s = S();
    const Vector2 pos = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) Down(s, pos);
    if (Input::GetMouseButton(0) && s.pressing) Held(s, pos);
    if (Input::GetMouseButtonUp(0)) {
        if (!s.pressing) Down(s, pos);  // pressed and let go between two frames
        Up(s, pos);
    }
}

RectTransform* EventSystem::Raycast(Vector2 screen) {
    const auto& list = Canvas::elements();
    // Backwards through the drawing order, so the topmost graphic wins.
    for (size_t i = list.size(); i-- > 0;) {
        const UiElement& e = list[i];
        if (!e.graphic || !e.graphic->raycastTarget || e.rect->IsDestroyed()) continue;
        if (e.rect->screenRect().Contains(screen)) return e.rect;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUi() { return Raycast(Input::mousePosition()) != nullptr; }

bool EventSystem::ControlCenter(std::string_view name, Vector2& center) {
    // Lays out again even if this frame already was, so changes made since then count.
    Canvas::LayoutAll(Screen::width(), Screen::height());
    for (const UiElement& e : Canvas::elements()) {
        if (e.rect->gameObject().name != name) continue;
        const UiRect r = e.rect->screenRect();
        // An element without area is passed over for a later one of the same name.
        if (r.width <= 0 || r.height <= 0) continue;
        center = r.center();
        return true;
    }
    return false;
}

// True means the tap was handed to Input, not that a click was raised.
bool EventSystem::TapControl(std::string_view name) {
    Vector2 center;
    if (!ControlCenter(name, center)) return false;
    Input::Tap(center);
    return true;
}

}  // namespace platform
