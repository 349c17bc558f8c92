#pragma once
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

// A trigger volume that travels with the living character at a fixed offset, following its
// height and depth but never changing its own x, and switches off every object whose collider
// enters it. Pooled pieces go back to their pools that way (pools hand out inactive roots, so
// the colliders it meets sit on the pooled roots).
//
// What it must never meet (the character, pillars on their way up) is kept out by scene data:
// its placement and the layers it meets.
class ObjectResetter : public platform::Component {
public:
    // The only layers whose colliders meet the resetter's own layer, so that the character, on
    // any other layer, is never switched off. Written into the physics layer matrix when the
    // resetter wakes and left so for the rest of the run. Empty: the matrix is left alone.
    std::vector<int> listResetLayer;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;

    static void Reflect(platform::TypeBuilder<ObjectResetter>& t);

private:
    // The resetter's place relative to the character, taken before the first frame.
    platform::Vector3 offset{};
};
