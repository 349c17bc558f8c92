#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "services/GameEnums.h"

// A coin on a road: pops up from nothing, spins about the vertical axis, and is collected when
// the car (the object tagged "Player") drives into its trigger. Collected, it is switched off,
// which hands it back to the coin pool.
class ItemController : public platform::Component {
public:
    // Authored per template.
    float minRotatingSpeed = 150;  // degrees per second
    float maxRotatingSpeed = 350;
    platform::Ref<platform::MeshRenderer> meshRender;
    Tolvane::ItemType itemType = Tolvane::ItemType::COIN;

    // Spin speed of this appearance.
    float RotatingSpeed() const { return rotatingSpeed; }

    // After the level controller placed and activated the coin: scale zero, a new spin speed,
    // and the pop-up.
    void OnSetup();
    // Off its parent (keeping its place) and switched off, free for the pool again.
    void DeactivateObject();
    platform::Routine CRScalingUp();

    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    static void Reflect(platform::TypeBuilder<ItemController>& t);

private:
    float rotatingSpeed = 0;
};
