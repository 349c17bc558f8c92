#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentType.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;

// A node of the scene: a name, a tag, an active flag, a Transform and components in the
// order they were added. Owned by its Scene; reach it across frames only through Ref.
class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    // A new empty object in the scene being filled (the active scene by default).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    bool activeSelf() const { return activeSelf_; }
    // Active together with all its parents, in a running scene.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Sends OnEnable / OnDisable through the subtree as its activity in the hierarchy changes.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        Attach(std::move(c), &ComponentTypeOf<T>());
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c, const ComponentType* type) {
        Component* raw = c.get();
        Attach(std::move(c), type);
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return transform_;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            for (const auto& c : components_)
                if (IsA<T>(c->Type(), *c) && !c->IsDestroyed()) return static_cast<T*>(c.get());
            return nullptr;
        } else {
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
            return nullptr;
        }
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_->children())
            child->gameObject().GetComponentsInChildren(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class Engine;
    friend GameObject* Instantiate(const GameObject&, const Vector3&, const Quaternion&, Transform*);
    friend GameObject* Instantiate(const GameObject&, Transform*);
    friend void Destroy(GameObject*);
    friend void DontDestroyOnLoad(GameObject&);

    void Attach(std::unique_ptr<Component> c, const ComponentType* type);
    // Recomputes activity in the hierarchy for this subtree, with callbacks.
    void RefreshActive();
    // Activation in two passes: flag the subtree active, then Awake / OnEnable parent first.
    void MarkActive();
    void WakeUp();
    void Deactivated();
    void DestroySubtree();
    void MoveToScene(Scene* scene);
    // The copy of a tree with its component state, not placed and not awake yet; its root
    // carries the original root's local position, rotation and scale.
    static GameObject* CloneAsleep(const GameObject& original, Scene& scene);

    Transform* transform_ = nullptr;  // components_[0]
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool waking_ = false;  // flagged active, callbacks not sent yet
};

// Copies a tree (a template or a live object): each copy with its own component state,
// references inside the tree pointing into the copy. Not active-dependent: the copy keeps the
// original's active flags and wakes up at once if it ends up active in a running scene.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Without a position the copy takes the original's world placement, or, under `parent`, the
// original's local placement relative to that parent.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);

// Destroyed at once (deactivated, OnDisable and OnDestroy run, handles read null, no further
// callbacks); memory is freed at the end of the frame.
void Destroy(GameObject* object);
// Moves a root object to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject& object);

// --- templates -------------------------------------------------------------------------------

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}

// Finds the copy of `original` (a component somewhere in the original's tree) in the clone.
Component* FindCorresponding(const GameObject& originalRoot, const GameObject& cloneRoot, const Component& original);

template <class T>
T* Instantiate(const T& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    const GameObject& go = original.gameObject();
    GameObject* clone = Instantiate(go, position, rotation, parent);
    if constexpr (std::is_same_v<T, Transform>) {
        return &clone->transform();
    } else {
        return static_cast<T*>(FindCorresponding(go, *clone, original));
    }
}

}  // namespace platform
