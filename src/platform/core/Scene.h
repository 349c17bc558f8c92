#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GameObject;

// Owns its objects, flat and in creation order (the order in which they are updated).
// A scene that is not live (being loaded, or the store of templates) wakes nothing up.
class Scene {
public:
    // Out of line: reserving needs GameObject complete, and this header is included without it.
    explicit Scene(std::string name, bool live = false);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool IsLive() const { return live_; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    void RootObjects(std::vector<GameObject*>& out) const;
    GameObject* Find(std::string_view path) const;  // "Root/Child/Grandchild"

    // Engine only.
    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    void GoLive();  // Awake / OnEnable for every active object, in order
    void Unload();  // OnDisable, then OnDestroy, for every component
    void FreeDestroyed();

private:
    std::string name_;
    bool live_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace platform
