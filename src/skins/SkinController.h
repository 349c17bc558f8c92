#pragma once
#include <string>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

// One car skin (on each skin template; the carousel makes copies). Knows its price and lock
// state, tints its copy locked or unlocked, buys itself, and turns for the carousel.
// The engine's MeshRenderer carries its mesh, so the skin's "mesh filters" are renderers too:
// GetMeshFilter(i)->mesh is the shared mesh, GetMeshRender(i)->sharedMaterial the material.
class SkinController : public platform::Component {
public:
    // Unique and non-empty: it is also the settings-store key of the unlock flag.
    std::string skinName;
    int skinPrice = 0;  // 0: free, unlocked at its first set-up
    platform::Color lockedColor = platform::Color::black();
    platform::Color unlockedColor = platform::Color::white();
    platform::Ref<platform::Transform> leftTrailTrans;
    platform::Ref<platform::Transform> rightTrailTrans;
    // Element 0 is the whole car body the character and the home screen copy.
    std::vector<platform::Ref<platform::MeshRenderer>> meshFilters;
    std::vector<platform::Ref<platform::MeshRenderer>> meshRenders;

    // True exactly when 1 is stored under skinName.
    bool IsUnlocked() const;
    int SkinPrice() const { return skinPrice; }
    // The purchase: flag stored and flushed, unlock sound, price spent, copy tinted unlocked.
    void Unlock();

    // Null when the index is out of range or the renderer is gone.
    platform::MeshRenderer* GetMeshFilter(int index) const;
    platform::MeshRenderer* GetMeshRender(int index) const;
    // Local positions of the trail anchors; zero when an anchor is missing.
    platform::Vector3 LeftTrailPos() const;
    platform::Vector3 RightTrailPos() const;
    // Shared material of renderer 0, or null.
    platform::MaterialPtr Material() const;

    int SequenceNumber() const { return sequenceNumber_; }
    void SequenceNumber(int number) { sequenceNumber_ = number; }
    void SetSequenceNumber(int number) { sequenceNumber_ = number; }

    // Spins about the vertical axis at speed degrees per second until stopped.
    void RotateThisSkin(float speed);
    // Stops every routine of this skin and winds the yaw back to 0 at speed degrees per second.
    void ResetRotation(float speed);
    void MoveByVector(const platform::Vector3& dir);
    void SetLocalScale(const platform::Vector3& scale);

    platform::Routine CRRotatingSkin(float speed);
    platform::Routine CRResetRotation(float speed);

    // Set-up of a live copy: a free skin stores its flag, then every mesh is tinted.
    void Awake() override;
    static void Reflect(platform::TypeBuilder<SkinController>& t);

private:
    void Tint(const platform::Color& color);
    int sequenceNumber_ = 0;
};
