/*
 * Places a pillar in the level and reports its edges. The rise runs as a coroutine that MoveUp
 * starts, and it ends by releasing the square parented to the pillar. The four corner getters
 * share one helper and differ only in the axis they pass.
 */
#include "level/PillarController.h"

#include "level/CenterPillarController.h"
#include "level/CornerPosition.h"
#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/render/RenderAssets.h"
#include "services/EasyType.h"

using platform::Vector3;

void PillarController::SetCenterPillar(::CenterPillarController* centerPillar) {
    centerPillarController_ = centerPillar;
}

// Computed from the current transform on every call, so a point asked for during the rise still
// lies below height 0.
Vector3 PillarController::GetForwardCornerPosition() const {
    return Tolvane::CornerPosition(transform(), meshRenderer.get(), Vector3::forward());
}

Vector3 PillarController::GetBackCornerPosition() const {
    return Tolvane::CornerPosition(transform(), meshRenderer.get(), Vector3::back());
}

Vector3 PillarController::GetRightCornerPosition() const {
    return Tolvane::CornerPosition(transform(), meshRenderer.get(), Vector3::right());
}

Vector3 PillarController::GetLeftCornerPosition() const {
    return Tolvane::CornerPosition(transform(), meshRenderer.get(), Vector3::left());
}

// Only the height changes: a pillar placed at (12, -20, 30) ends at (12, 0, 30). The tween's
// lambda captures start and end by reference, which holds because both live in the coroutine's
// frame until the tween is over.
platform::Routine PillarController::CRMovingUp(float movingTime) {
    const Vector3 start = transform().position();
    const Vector3 end(start.x, 0.f, start.z);
    co_await platform::Tween(movingTime, [&](float f) {
        transform().position(
            Vector3::Lerp(start, end, Tolvane::EasyType::MatchedLerpType(Tolvane::LerpType::Liner, f)));
    });
    // Looked up after the rise, so a square parented at any time before this point is found. A
    // pillar without one ends here unchanged.
    if (auto* square = GetComponentInChildren<::CenterPillarController>(false))
        square->transform().SetParent(nullptr, true);
}

void PillarController::MoveUp(float movingTime) { StartCoroutine(CRMovingUp(movingTime)); }

void PillarController::CreateFadingSquare() {
    if (IngameManager* level = IngameManager::Instance.get())
        level->CreateFadingSquare(transform().position(), pillarSizeType);
}

void PillarController::Reflect(platform::TypeBuilder<PillarController>& t) {
    t.Field("pillarSurfaceType", &PillarController::pillarSurfaceType)
        .Field("pillarSizeType", &PillarController::pillarSizeType)
        .Field("meshRenderer", &PillarController::meshRenderer);
    // The corner getters pass the renderer on without a null test, so this check is what catches a
    // template that lacks one.
    t.Check([](const PillarController& self, const platform::ContentCheck& c) {
        if (!self.meshRenderer) c.Fail("meshRenderer", "a pillar needs its mesh renderer: its corners come from it");
        if (!platform::IsMember(self.pillarSurfaceType)) c.Fail("pillarSurfaceType", "not a surface type");
        if (!platform::IsMember(self.pillarSizeType)) c.Fail("pillarSizeType", "not a size class");
    });
}

TOLVANE_REGISTER_COMPONENT(PillarController);
