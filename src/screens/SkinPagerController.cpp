/*
 * Keeps the page dots and the name in step with the carousel by looking for the copy nearest z = 0
 * after each move of the row. LateUpdate does the search, and Show repaints only when the answer
 * differs from shown_. Nothing is sent by the carousel; its list is read afresh through
 * SkinManager::Instance.
 */
#include "screens/SkinPagerController.h"

#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/SkinManager.h"
#include "skins/SkinController.h"

void SkinPagerController::OnEnable() {
    // Forgets the last index so that the first skin found is painted even if it is the same as
    // before.
    shown_ = -1;
    LateUpdate();
}

void SkinPagerController::LateUpdate() {
    const SkinManager* carousel = SkinManager::Instance.get();
    if (!carousel) return;
    // The skin nearest the middle of the row (z = 0), whether the row rests or moves.
    int nearest = -1;
    float best = 0;
    for (const auto& ref : carousel->ListSkinControl()) {
        const SkinController* skin = ref.get();
        if (!skin) continue;
        const float d = std::fabs(skin->transform().position().z);
        // On a tie the earlier copy stays, the same choice as SkinManager::BeginSnap makes.
        if (nearest < 0 || d < best) {
            best = d;
            nearest = skin->SequenceNumber();
        }
    }
    if (nearest != shown_) Show(nearest);
}

// An index of -1 or one past the names leaves the old name standing, while the dots are still
// repainted.
void SkinPagerController::Show(int index) {
    shown_ = index;
    for (size_t i = 0; i < dots.size(); ++i) {
        platform::Image* dot = dots[i].get();
        if (!dot) continue;
        const bool current = static_cast<int>(i) == index;
        dot->color = current ? currentDotColor : dotColor;
        const float s = current ? currentDotScale : 1.f;
        dot->transform().localScale({s, s, 1});
    }
    if (platform::Text* name = nameTxt.get(); name && index >= 0 && static_cast<size_t>(index) < skinNames.size())
        name->SetText(skinNames[static_cast<size_t>(index)]);
}

void SkinPagerController::Reflect(platform::TypeBuilder<SkinPagerController>& t) {
    t.Field("nameTxt", &SkinPagerController::nameTxt)
        .Field("skinNames", &SkinPagerController::skinNames)
        .Field("dots", &SkinPagerController::dots)
        .Field("dotColor", &SkinPagerController::dotColor)
        .Field("currentDotColor", &SkinPagerController::currentDotColor)
        .Field("currentDotScale", &SkinPagerController::currentDotScale);
}

TOLVANE_REGISTER_COMPONENT(SkinPagerController);
