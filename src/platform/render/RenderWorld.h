#pragma once
#include <cstddef>
#include <vector>

#include "platform/math/Color.h"

namespace platform {

class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Camera;
class Light;

// What there is to draw this frame, kept up to date by the components' OnEnable / OnDisable.
class RenderWorld {
public:
    static std::vector<MeshRenderer*>& renderers();
    static std::vector<ParticleSystem*>& particles();
    static std::vector<TrailRenderer*>& trails();
    static std::vector<Camera*>& cameras();
    static std::vector<Light*>& lights();

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<long>(i));
                return;
            }
    }

    // Scene-wide look.
    static inline Color ambientLight{0.45f, 0.47f, 0.52f, 1};
    static inline bool fog = true;
    static inline float fogStart = 40;
    static inline float fogEnd = 140;
    // Draw calls of the last frame (the backend counts them).
    static inline int drawCalls = 0;
};

}  // namespace platform
