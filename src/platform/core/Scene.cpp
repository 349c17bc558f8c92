#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"

namespace platform {

Scene::Scene(std::string name, bool live) : name_(std::move(name)), live_(live) { objects_.reserve(256); }

Scene::~Scene() {
    Unload();
    FrameLoop::PurgeDestroyed();
    objects_.clear();
}

void Scene::RootObjects(std::vector<GameObject*>& out) const {
    for (const auto& o : objects_)
        if (!o->IsDestroyed() && !o->transform().parent()) out.push_back(o.get());
}

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->IsDestroyed() || o->transform().parent() || o->name != head) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
    std::unique_ptr<GameObject> out = std::move(*it);
    objects_.erase(it);
    return out;
}

void Scene::GoLive() {
    live_ = true;
    // The roots as they are now: an Awake may move objects out (DontDestroyOnLoad) and so shift
    // the list. Objects it creates wake up by themselves; memory is freed only at frame end.
    std::vector<GameObject*> roots;
    RootObjects(roots);
    for (GameObject* o : roots)
        if (!o->IsDestroyed()) o->RefreshActive();
}

void Scene::Unload() {
    // OnDisable for everything first, then OnDestroy, so that static subscriptions are gone
    // before any object is torn down.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->IsDestroyed() && o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            o->Deactivated();
        }
    }
    live_ = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o->IsDestroyed()) continue;
        for (size_t c = 1; c < o->components_.size(); ++c) {
            Component* comp = o->components_[c].get();
            if (comp->IsDestroyed()) continue;
            comp->StopAllCoroutines();
            if (comp->awoken_) comp->OnDestroy();
            comp->InvalidateHandles();
        }
        o->transform_->InvalidateHandles();
        o->InvalidateHandles();
    }
}

void Scene::FreeDestroyed() {
    auto it = std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->IsDestroyed(); });
    objects_.erase(it, objects_.end());
}

}  // namespace platform
