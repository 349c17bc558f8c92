#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Current.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiElement.h"

namespace platform {

class Canvas;
class Component;
class GameObject;

// The UI's state, one per engine: the enabled canvases, the last layout, the pointer gesture in
// progress and the sprites read from the atlases. Reached by Canvas, EventSystem and
// SpriteLibrary; the Engine owns it and it outlives the scenes.
class UiWorld : public Current<UiWorld> {
public:
    struct Gesture {
        bool pressing = false;  // a press was seen and not yet released
        bool dragging = false;
        Ref<Component> press;        // the click handler pressed on
        Ref<GameObject> dragObject;  // where drag handlers wait
        PointerEventData data;
    };
    struct Sprites {
        bool loaded = false;
        std::vector<SpriteLibrary::Atlas> atlases;
        std::deque<Sprite> sprites;  // stable addresses
    };

    // The drawing surface (Screen): a portrait phone's size until a window says otherwise.
    struct ScreenState {
        int width = 540;
        int height = 960;
        float left = 0, bottom = 0, right = 0, top = 0;
        float reservedBottom = 0, reservedTop = 0;  // a banner's strip, in pixels
    };

    std::vector<Canvas*> canvases;  // enabled, in the order they came
    uint64_t canvasesVersion = 0;   // counts canvases enabled
    std::vector<Canvas*> sorted;
    std::vector<UiElement> elements;
    uint64_t laidOutFrame = UINT64_MAX;  // the frame the last layout was made in (Time::frameCount)
    Gesture gesture;
    Sprites sprites;
    ScreenState screen;
    std::map<std::string, std::string> fontFaults;  // font file: what is wrong with it, empty when sound

private:
    friend class Engine;
    UiWorld() {
        canvases.reserve(16);
        sorted.reserve(16);
        elements.reserve(1024);
    }
};

}  // namespace platform
