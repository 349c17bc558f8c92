#include "platform/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace platform {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    components_.reserve(4);
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->type_ = &ComponentTypeOf<Transform>();
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = go.get();
    Scene& scene = parent ? *parent->gameObject().scene() : SceneManager::CreationScene();
    scene.Adopt(std::move(go));
    if (parent) raw->transform_->SetParent(parent, false);
    raw->RefreshActive();
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c, const ComponentType* type) {
    c->owner_ = this;
    c->type_ = type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    FrameLoop::Register(raw);
    // Added to an object destroyed meanwhile (by an earlier component's Awake): it goes with it,
    // else the engine would keep a pointer into the object freed at frame end.
    if (IsDestroyed()) {
        raw->InvalidateHandles();
        return;
    }
    // A listener joining an object already in the world: its pairs are tested from now on.
    if (!type || type->hearsTriggers)
        if (const auto& heard = FrameLoop::hooks().triggerListener) heard(*this);
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        if (IsDestroyed() || raw->IsDestroyed()) return;
        raw->enabledCalled_ = true;
        raw->OnEnable();
        FrameLoop::QueueStart(raw);
    }
}

void GameObject::SetActive(bool active) {
    if (IsDestroyed() || activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    if (IsDestroyed()) return;
    const bool parentActive =
        transform_->parent_ ? transform_->parent_->gameObject().activeInHierarchy_ : (scene_ && scene_->IsLive());
    const bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    if (now) {
        // The whole subtree counts as active before the first Awake, so a parent's Awake finds
        // its children (GetComponentInChildren, routines on their components); then the
        // callbacks run parent first.
        MarkActive();
        WakeUp();
        return;
    }
    activeInHierarchy_ = false;
    waking_ = false;
    Deactivated();
    // Index loop: callbacks may reparent or destroy children. A child that left the list
    // leaves the next one at the same index, so the index only moves on past a child still there.
    auto& children = transform_->children_;
    for (size_t i = 0; i < children.size();) {
        if (IsDestroyed() || activeInHierarchy_) return;
        Transform* child = children[i];
        child->gameObject().RefreshActive();
        if (i < children.size() && children[i] == child) ++i;
    }
}

void GameObject::MarkActive() {
    activeInHierarchy_ = true;
    waking_ = true;
    for (Transform* child : transform_->children_) {
        GameObject& c = child->gameObject();
        if (!c.IsDestroyed() && c.activeSelf_ && !c.activeInHierarchy_) c.MarkActive();
    }
}

void GameObject::WakeUp() {
    if (!waking_) return;
    waking_ = false;
    if (IsDestroyed() || !activeInHierarchy_) return;
    // Components in the order added. One that destroys or deactivates the object (a duplicate
    // singleton) stops the rest at once. One added meanwhile by an Awake was woken by Attach.
    for (size_t i = 1; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroyed() || c->enabledCalled_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (IsDestroyed() || !activeInHierarchy_) return;
        }
        if (c->IsDestroyed() || c->enabledCalled_) continue;
        c->enabledCalled_ = true;
        c->OnEnable();
        if (IsDestroyed() || !activeInHierarchy_) return;
        if (!c->started_) FrameLoop::QueueStart(c);
    }
    // Same index loop as above.
    auto& children = transform_->children_;
    for (size_t i = 0; i < children.size();) {
        if (IsDestroyed() || !activeInHierarchy_) return;
        Transform* child = children[i];
        child->gameObject().WakeUp();
        if (i < children.size() && children[i] == child) ++i;
    }
}

void GameObject::Deactivated() {
    for (size_t i = 1; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        c->StopAllCoroutines();
        if (c->enabledCalled_ && !c->IsDestroyed()) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
}

void GameObject::DestroySubtree() {
    for (size_t i = 1; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroyed()) continue;
        c->StopAllCoroutines();
        if (c->awoken_) c->OnDestroy();
        c->InvalidateHandles();
    }
    transform_->InvalidateHandles();
    InvalidateHandles();
    for (size_t i = 0; i < transform_->children_.size(); ++i) transform_->children_[i]->gameObject().DestroySubtree();
}

void GameObject::MoveToScene(Scene* scene) {
    if (scene_ == scene) return;
    std::unique_ptr<GameObject> self = scene_->Release(this);
    scene->Adopt(std::move(self));
    for (Transform* child : transform_->children_) child->gameObject().MoveToScene(scene);
}

void Destroy(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    if (object->activeInHierarchy_) {
        // OnDisable through the subtree first, as a deactivation would.
        object->activeSelf_ = false;
        object->RefreshActive();
        if (object->IsDestroyed()) return;
    }
    object->DestroySubtree();
    if (Transform* parent = object->transform_->parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), object->transform_));
        object->transform_->parent_ = nullptr;
    }
}

void DontDestroyOnLoad(GameObject& object) {
    Transform* root = object.transform().root();
    root->gameObject().MoveToScene(&SceneManager::PersistentScene());
}

namespace {

using ClonePairs = std::vector<std::pair<const GameObject*, GameObject*>>;

void CloneTree(const GameObject& src, Transform* parent, Scene& scene, RefRemap& map, ClonePairs& made,
               GameObject*& root) {
    auto go = std::make_unique<GameObject>(src.name);
    GameObject* dst = go.get();
    dst->tag = src.tag;
    dst->layer = src.layer;
    map[&src] = dst;
    map[&src.transform()] = &dst->transform();
    if (!root) root = dst;
    scene.Adopt(std::move(go));
    Transform& t = dst->transform();
    const Transform& st = src.transform();
    t.localPosition(st.localPosition());
    if (st.localRotation() == Quaternion::Euler(st.localEulerAngles()))
        t.localEulerAngles(st.localEulerAngles());
    else
        t.localRotation(st.localRotation());
    t.localScale(st.localScale());
    if (parent) t.SetParent(parent, false);
    made.emplace_back(&src, dst);
    for (Transform* child : st.children()) CloneTree(child->gameObject(), &t, scene, map, made, root);
}

}  // namespace

Component* FindCorresponding(const GameObject& originalRoot, const GameObject& cloneRoot, const Component& original) {
    // Path of child indices from the root to the component's object.
    std::vector<int> path;
    for (const Transform* t = &original.transform(); t && t != &originalRoot.transform(); t = t->parent()) {
        const Transform* p = t->parent();
        if (!p) return nullptr;
        path.push_back(
            static_cast<int>(std::find(p->children().begin(), p->children().end(), t) - p->children().begin()));
    }
    const GameObject* at = &cloneRoot;
    const GameObject* from = &original.gameObject();
    for (auto it = path.rbegin(); it != path.rend(); ++it) at = &at->transform().GetChild(*it)->gameObject();
    const auto& comps = from->components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &original) return at->components()[i].get();
    return nullptr;
}

GameObject* GameObject::CloneAsleep(const GameObject& original, Scene& scene) {
    RefRemap map;
    ClonePairs made;
    GameObject* root = nullptr;
    // Objects first (inactive to the engine until the whole tree and its state exist).
    CloneTree(original, nullptr, scene, map, made, root);
    // Components in tree order, with their state; then references into the copy.
    for (auto [src, dst] : made) {
        dst->activeSelf_ = src->activeSelf_;
        for (size_t i = 1; i < src->components_.size(); ++i) {
            const Component& sc = *src->components_[i];
            if (!sc.type_ || !sc.type_->clone) continue;
            std::unique_ptr<Component> copy = sc.type_->clone(sc);
            map[&sc] = copy.get();
            copy->owner_ = dst;
            copy->type_ = sc.type_;
            Component* raw = copy.get();
            dst->components_.push_back(std::move(copy));
            FrameLoop::Register(raw);
        }
    }
    for (auto [src, dst] : made)
        for (size_t i = 1; i < dst->components_.size(); ++i)
            if (dst->components_[i]->type_->remap) dst->components_[i]->type_->remap(*dst->components_[i], map);
    return root;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    Scene& scene = parent ? *parent->gameObject().scene() : SceneManager::CreationScene();
    GameObject* root = GameObject::CloneAsleep(original, scene);
    root->transform().position(position);
    root->transform().rotation(rotation);
    if (rotation == Quaternion::Euler(original.transform().eulerAngles()))
        root->transform().eulerAngles(original.transform().eulerAngles());
    if (parent) root->transform().SetParent(parent, true);
    root->RefreshActive();
    return root;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    if (!parent) return Instantiate(original, original.transform().position(), original.transform().rotation());
    // Under a parent the original's own placement is taken relative to that parent, as the
    // common engines do (a template laid out for a slot lands in the slot).
    GameObject* root = GameObject::CloneAsleep(original, *parent->gameObject().scene());
    root->transform().SetParent(parent, false);
    root->RefreshActive();
    return root;
}

}  // namespace platform
