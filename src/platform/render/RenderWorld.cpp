#include "platform/render/RenderWorld.h"

namespace platform {

namespace {
template <class T>
std::vector<T*>& List() {
    static std::vector<T*> list = [] {
        std::vector<T*> l;
        l.reserve(1024);
        return l;
    }();
    return list;
}
}  // namespace

std::vector<MeshRenderer*>& RenderWorld::renderers() { return List<MeshRenderer>(); }
std::vector<ParticleSystem*>& RenderWorld::particles() { return List<ParticleSystem>(); }
std::vector<TrailRenderer*>& RenderWorld::trails() { return List<TrailRenderer>(); }
std::vector<Camera*>& RenderWorld::cameras() { return List<Camera>(); }
std::vector<Light*>& RenderWorld::lights() { return List<Light>(); }

}  // namespace platform
