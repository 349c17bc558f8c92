/*
 * Requests the rating popup as soon as either component wakes, with one shared callback that opens
 * the store page.
 */
#include "services/RatingPromptController.h"

#include "platform/content/Reflect.h"
#include "platform/device/RatingPrompt.h"
#include "platform/device/UrlOpener.h"
#include "services/ServicesManager.h"

namespace {
void OpenStorePage() {
    // With no live registry or no share service there is no address, so nothing opens.
    if (Tolvane::ShareManager* share = Tolvane::ServicesManager::Share()) platform::UrlOpener::Open(share->AppUrl());
}
}  // namespace

void RatingPromptController::Awake() { platform::RatingPrompt::Request(false, OpenStorePage); }

void ForcedRatingPromptController::Awake() { platform::RatingPrompt::Request(true, OpenStorePage); }

TOLVANE_REGISTER_COMPONENT(RatingPromptController);
TOLVANE_REGISTER_COMPONENT(ForcedRatingPromptController);
