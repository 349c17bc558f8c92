/*
 * Holds the lists of drawable components, cameras and lights, plus the ambient, fog and draw-call
 * values that the renderer shares. Static accessors reach the engine's instance through current(),
 * so one must exist before they are used. The lists store plain pointers and own nothing, so a
 * component must be removed before it is destroyed.
 */
#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Current.h"
#include "platform/math/Color.h"

namespace platform {

class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Camera;
class Light;

// What there is to draw this frame, kept up to date by the components' OnEnable / OnDisable.
// One per engine.
class RenderWorld : public Current<RenderWorld> {
public:
    static std::vector<MeshRenderer*>& renderers() { return current().renderers_; }
    static std::vector<ParticleSystem*>& particles() { return current().particles_; }
    static std::vector<TrailRenderer*>& trails() { return current().trails_; }
    static std::vector<Camera*>& cameras() { return current().cameras_; }
    static std::vector<Light*>& lights() { return current().lights_; }

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        // Duplicates are not checked, so each Add needs exactly one matching Remove.
        list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                // Erasing keeps the order of the rest, which matters because the renderer uses the
                // first active light.
                list.erase(list.begin() + static_cast<long>(i));
                return;
            }
    }

    // Scene-wide look.
    static Color ambientLight() { return current().ambientLight_; }
    static void ambientLight(const Color& c) { current().ambientLight_ = c; }
    static bool fog() { return current().fog_; }
    static void fog(bool on) { current().fog_ = on; }
    static float fogStart() { return current().fogStart_; }
    static void fogStart(float distance) { current().fogStart_ = distance; }
    static float fogEnd() { return current().fogEnd_; }
    static void fogEnd(float distance) { current().fogEnd_ = distance; }
    // Draw calls of the last frame (the backend counts them).
    static int drawCalls() { return current().drawCalls_; }
    static void drawCalls(int n) { current().drawCalls_ = n; }

private:
    friend class Engine;
    RenderWorld();

    std::vector<MeshRenderer*> renderers_;
    std::vector<ParticleSystem*> particles_;
    std::vector<TrailRenderer*> trails_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    // Added to the directional light, then clamped to 1 per channel.
    Color ambientLight_{0.45f, 0.47f, 0.52f, 1};
    bool fog_ = true;
    float fogStart_ = 40;
    // Fog blends smoothly between the two distances: at 90, midway from 40 to 140, it is half.
    float fogEnd_ = 140;
    int drawCalls_ = 0;
};

}  // namespace platform
