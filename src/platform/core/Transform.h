#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class Transform;

// A transform's children in order. The first few live inside the transform, so a pooled piece
// taking a child and giving it back (a pillar and its centre square, a trail on the car) never
// allocates; only a parent with more children than that takes memory from the heap, once.
class ChildList {
public:
    ChildList() = default;
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    Transform* const* begin() const { return data_; }
    Transform* const* end() const { return data_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Transform* operator[](size_t i) const { return data_[i]; }
    void push_back(Transform* t);
    void erase(Transform* const* at);  // keeps the order of the rest

private:
    static constexpr size_t kInline = 4;
    Transform* inline_[kInline] = {};
    Transform** data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = kInline;
    std::unique_ptr<Transform*[]> heap_;
};

// Position, rotation and scale relative to the parent. World values are derived on demand
// (hierarchies in this game are shallow). The Euler angles last set are kept and read back
// exactly while the rotation has not been changed in another way.
class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);

    Vector3 localPosition() const { return localPosition_; }
    void localPosition(const Vector3& p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void localScale(const Vector3& s) { localScale_ = s; }
    Vector3 localEulerAngles() const;
    void localEulerAngles(const Vector3& euler);

    Vector3 position() const;
    void position(const Vector3& p);
    Quaternion rotation() const;
    void rotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void eulerAngles(const Vector3& euler);
    Vector3 lossyScale() const;

    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        position(p);
        rotation(q);
    }
    void Translate(const Vector3& worldDelta) { position(position() + worldDelta); }
    void Rotate(const Vector3& eulerDelta);  // about the local axes, as the common engines do

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and scale.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const ChildList& children() const { return children_; }
    Transform* Find(std::string_view path) const;  // child by name path "a/b"
    Transform* root();

private:
    friend class GameObject;
    friend void Destroy(GameObject*);
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Vector3 eulerHint_{};
    bool eulerHintValid_ = true;  // identity reads (0, 0, 0)
    Transform* parent_ = nullptr;
    ChildList children_;
};

}  // namespace platform
