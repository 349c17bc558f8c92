#pragma once
#include <cstdint>
#include <string_view>
#include <typeinfo>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct ComponentType;

// Behaviour attached to a GameObject. The engine calls, as the common engines do:
// Awake once when the object first becomes active in the hierarchy, OnEnable each time it
// becomes active, Start once before the first Update, Update and LateUpdate each frame while
// active, OnDisable when it stops being active, OnDestroy when destroyed (if it was awoken),
// OnTriggerEnter when a collider enters a trigger on this object.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);  // copies settings, never the owner, routines or lifecycle
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool isActiveAndEnabled() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}

    // Start order across components: lower runs first; equal orders run in creation order.
    // Used where one component's start-up must precede another's in the same scene.
    virtual int ExecutionOrder() const { return 0; }

    // Routines belong to this component: they end when its object stops being active in the
    // hierarchy or is destroyed. Starting one on an inactive object does nothing.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Calls a member function of this component after `delay` seconds of game time.
    template <auto Method>
    RoutineHandle Invoke(float delay) {
        using Class = typename MemberClass<decltype(Method)>::type;
        return StartCoroutine(InvokeAfter(this, delay, [](Component* c) { (static_cast<Class*>(c)->*Method)(); }));
    }

    const ComponentType* Type() const { return type_; }

private:
    friend class GameObject;
    friend class FrameLoop;
    friend class Scene;
    friend GameObject* Instantiate(const GameObject&, const struct Vector3&, const struct Quaternion&, Transform*);
    template <class M>
    struct MemberClass;
    template <class C, class R>
    struct MemberClass<R (C::*)()> {
        using type = C;
    };
    static Routine InvokeAfter(Component* self, float delay, void (*call)(Component*));

    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint64_t sequence_ = 0;  // creation order, for deterministic iteration
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
};

}  // namespace platform
