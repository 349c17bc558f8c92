#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

// Asks for the rating popup when created: once per install, and never after the player rated
// or declined. Rate opens the store page.
class RatingPromptController : public platform::Component {
public:
    void Awake() override;
    static void Reflect(platform::TypeBuilder<RatingPromptController>&) {}
};

// Asks for the rating popup every time it is created.
class ForcedRatingPromptController : public platform::Component {
public:
    void Awake() override;
    static void Reflect(platform::TypeBuilder<ForcedRatingPromptController>&) {}
};
