/*
 * Keeps position, rotation and scale relative to the parent and works out world values by walking
 * up the parent links on each call, so nothing has to be refreshed when an ancestor moves. World
 * setters convert into the parent's space first. Reparenting edits the child lists and, if asked,
 * re-expresses the old world values under the new parent.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace platform {

namespace {
float Wrap360(float a) {
    float r = std::fmod(a, 360.f);
    if (r < 0) r += 360.f;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0; -90
    // simply gives 270.
    if (r >= 360.f) r -= 360.f;
    return r;
}
Vector3 Wrap360(const Vector3& e) { return {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)}; }
Vector3 Div(const Vector3& a, const Vector3& b) {
    // An axis with zero scale gives 0 instead of an infinity or NaN.
    return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
}
}  // namespace

void ChildList::push_back(Transform* t) {
    if (size_ == capacity_) {
        // The fifth child moves the list from the inline slots to a heap array of 8. The copy
        // comes before `heap_` is replaced, because `data_` may point into the old array.
        auto grown = std::make_unique<Transform*[]>(capacity_ * 2);
        std::copy(data_, data_ + size_, grown.get());
        heap_ = std::move(grown);
        data_ = heap_.get();
        capacity_ *= 2;
    }
    data_[size_++] = t;
}

void ChildList::erase(Transform* const* at) {
    const auto i = static_cast<size_t>(at - data_);
    // Passing `end()`, as after a failed `std::find`, gives i == size_ and changes nothing.
    if (i >= size_) return;
    std::copy(data_ + i + 1, data_ + size_, data_ + i);
    --size_;
}

// Parent and children are left out, so the copy starts unlinked.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_),
      eulerHint_(other.eulerHint_),
      eulerHintValid_(other.eulerHintValid_) {}

void Transform::localRotation(const Quaternion& q) {
    localRotation_ = q;
    // The kept angles no longer describe this rotation, so later reads derive them from the
    // quaternion.
    eulerHintValid_ = false;
}

Vector3 Transform::localEulerAngles() const { return eulerHintValid_ ? eulerHint_ : localRotation_.eulerAngles(); }

void Transform::localEulerAngles(const Vector3& euler) {
    localRotation_ = Quaternion::Euler(euler);
    eulerHint_ = Wrap360(euler);
    eulerHintValid_ = true;
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::position(const Vector3& p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::rotation(const Quaternion& q) {
    localRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const {
    // Under an unrotated parent, world and local angles agree, so the kept ones can serve.
    if (!parent_ || parent_->rotation() == Quaternion::identity()) return localEulerAngles();
    return rotation().eulerAngles();
}

void Transform::eulerAngles(const Vector3& euler) {
    if (!parent_ || parent_->rotation() == Quaternion::identity()) {
        localEulerAngles(euler);
        return;
    }
    rotation(Quaternion::Euler(euler));
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::Rotate(const Vector3& eulerDelta) { localRotation(localRotation_ * Quaternion::Euler(eulerDelta)); }

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes `TransformPoint` in reverse order, outermost parent first. With position 10, scale 2 and
// no rotation, local 1 maps to 12 and back as (12 - 10) / 2.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return Div(Quaternion::Inverse(localRotation_) * (p - localPosition_), localScale_);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Read before the links change, since world values depend on the old parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    const bool hadHint = eulerHintValid_ && (!parent_ || parent_->rotation() == Quaternion::identity());
    const Vector3 hint = eulerHint_;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (parent_->gameObject().scene() != gameObject().scene())
            gameObject().MoveToScene(parent_->gameObject().scene());
    }
    if (worldPositionStays) {
        position(worldPos);
        rotation(worldRot);
        // A world scale of 2 under a parent of 4 becomes a local 0.5.
        localScale_ = parent_ ? Div(worldScale, parent_->lossyScale()) : worldScale;
        // `rotation()` above dropped the kept angles; they return only if they were world angles
        // before and the new parent is unrotated too.
        if (hadHint && (!parent_ || parent_->rotation() == Quaternion::identity())) {
            eulerHint_ = hint;
            eulerHintValid_ = true;
        }
    }
    gameObject().RefreshActive();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    // Each pass matches one path part against direct children; the first of equal names wins, with
    // no backtracking. An empty path returns this transform, an unmatched part null.
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace platform
