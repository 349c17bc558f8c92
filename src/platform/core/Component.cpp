/*
 * Forwards a component's calls to its owner object and to the routine scheduler, which is given
 * the component as the routines' owner.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace platform {

// Only the Object base is copied; owner, type, sequence and lifecycle flags keep their null, zero
// or false defaults.
Component::Component(const Component& other) : Object(other) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

// Tests owner_ first, since it is null until attachment; transform() and CompareTag() need it set.
bool Component::isActiveAndEnabled() const { return owner_ && !IsDestroyed() && owner_->activeInHierarchy(); }

bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled()) return {};  // the routine's frame is destroyed with `routine`
    return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { RoutineScheduler::Stop(handle); }

void Component::StopAllCoroutines() { RoutineScheduler::StopAll(this); }

// Invoke starts this through StartCoroutine, so on an inactive component the call is dropped, not
// delayed.
Routine Component::InvokeAfter(Component* self, float delay, void (*call)(Component*)) {
    co_await WaitSeconds{delay};
    call(self);
}

}  // namespace platform
