/*
 * Keeps a skin's lock state in the settings store under skinName and shows it as the colour of the
 * copy's renderers. Awake reads the flag and tints; Unlock writes it, charges the price and tints
 * again, so no member mirrors the lock state. Turning runs in routines: RotateThisSkin starts an
 * endless spin, and ResetRotation must stop it before winding back, as both write eulerAngles.
 * Reflect checks the authored data that the getters and the store key depend on.
 */
#include "skins/SkinController.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/render/RenderAssets.h"
#include "platform/store/Prefs.h"
#include "platform/store/SettingsStore.h"
#include "services/ServicesManager.h"
#include "services/StoreKeys.h"

void SkinController::Awake() {
    if (skinPrice == 0) {
        platform::Prefs::SetInt(skinName, 1);
        platform::Prefs::Save();
    }
    // Comes after the write above, so that a free skin already counts as unlocked the first time
    // it is tinted.
    Tint(IsUnlocked() ? unlockedColor : lockedColor);
}

// A name with nothing stored reads as 0 and so counts as locked.
bool SkinController::IsUnlocked() const { return platform::Prefs::GetInt(skinName, 0) == 1; }

// The key and the coins are stored together.
void SkinController::Unlock() {
    // Lives until the method returns, so it spans the flag, the save and the coin removal; the
    // wallet call has to stay inside it.
    platform::SettingsStore::Scope unlock;
    platform::Prefs::SetInt(skinName, 1);
    platform::Prefs::Save();
    if (Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound()) sound->PlayOneSound(sound->unlock);
    if (Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins()) wallet->RemoveTotalCoins(skinPrice);
    Tint(unlockedColor);
}

// Only this copy's own material instances: the templates' shared materials stay as authored.
void SkinController::Tint(const platform::Color& color) {
    for (const auto& ref : meshRenders)
        if (platform::MeshRenderer* r = ref.get()) r->material().color(color);
}

platform::MeshRenderer* SkinController::GetMeshFilter(int index) const {
    // Tested before the cast: -1 as size_t would index far past the end.
    if (index < 0 || index >= static_cast<int>(meshFilters.size())) return nullptr;
    return meshFilters[static_cast<size_t>(index)].get();
}

platform::MeshRenderer* SkinController::GetMeshRender(int index) const {
    if (index < 0 || index >= static_cast<int>(meshRenders.size())) return nullptr;
    return meshRenders[static_cast<size_t>(index)].get();
}

platform::Vector3 SkinController::LeftTrailPos() const {
    const platform::Transform* t = leftTrailTrans.get();
    return t ? t->localPosition() : platform::Vector3{};
}

platform::Vector3 SkinController::RightTrailPos() const {
    const platform::Transform* t = rightTrailTrans.get();
    return t ? t->localPosition() : platform::Vector3{};
}

platform::MaterialPtr SkinController::Material() const {
    const platform::MeshRenderer* r = GetMeshRender(0);
    // Reads sharedMaterial, while Tint colours material(), so the lock colour is not handed out
    // here.
    return r ? r->sharedMaterial : nullptr;
}

void SkinController::RotateThisSkin(float speed) { StartCoroutine(CRRotatingSkin(speed)); }

void SkinController::ResetRotation(float speed) {
    StopAllCoroutines();
    StartCoroutine(CRResetRotation(speed));
}

void SkinController::MoveByVector(const platform::Vector3& dir) { transform().position(transform().position() + dir); }

void SkinController::SetLocalScale(const platform::Vector3& scale) { transform().localScale(scale); }

platform::Routine SkinController::CRRotatingSkin(float speed) {
    // A spin without end, until the routine is stopped: no tween or wait to hand it to.
    for (;;) {
        // Scaled by the frame time, so the pace does not depend on the frame rate: 90 degrees per
        // second over 0.02 s adds 1.8.
        transform().eulerAngles(transform().eulerAngles() +
                                platform::Vector3(0, speed * platform::Time::deltaTime(), 0));
        co_await platform::NextFrame{};
    }
}

// Winds back through decreasing yaw (350 degrees turns back 350, not forward 10).
platform::Routine SkinController::CRResetRotation(float speed) {
    const platform::Vector3 startRotation = transform().eulerAngles();
    const platform::Vector3 endRotation{};
    // The time follows from the yaw, which keeps the pace equal from any angle: at speed 175, a
    // yaw of 350 takes 2 s and one of 175 takes 1 s.
    const float rotateTime = std::fabs(0.f - startRotation.y) / speed;
    // A speed of 0 at yaw 0 (0 / 0) ends at once too: the tween runs only while its time is short.
    co_await platform::Tween(rotateTime, [&](float f) {
        // All three angles run to zero together; at f = 0.5 a yaw of 350 stands at 175. The locals
        // captured by reference live in this routine's frame, which is kept while the tween is
        // awaited.
        transform().eulerAngles(startRotation + (endRotation - startRotation) * std::clamp(f, 0.f, 1.f));
    });
}

void SkinController::Reflect(platform::TypeBuilder<SkinController>& t) {
    t.Field("skinName", &SkinController::skinName)
        .Field("skinPrice", &SkinController::skinPrice)
        .Field("lockedColor", &SkinController::lockedColor)
        .Field("unlockedColor", &SkinController::unlockedColor)
        .Field("leftTrailTrans", &SkinController::leftTrailTrans)
        .Field("rightTrailTrans", &SkinController::rightTrailTrans)
        .Field("meshFilters", &SkinController::meshFilters)
        .Field("meshRenders", &SkinController::meshRenders);
    t.Check([](const SkinController& self, const platform::ContentCheck& c) {
        if (self.skinName.empty()) c.Fail("skinName", "a skin needs a name: it keys its unlock flag");
        // An empty string means that no fault was found in the name.
        if (const std::string fault = Tolvane::StoreKeyNameFault(self.skinName); !fault.empty())
            c.Fail("skinName", fault);
        if (self.skinPrice < 0) c.Fail("skinPrice", "a price cannot be negative");
        if (self.meshFilters.empty() || !self.meshFilters[0]) c.Fail("meshFilters", "element 0 must be the car body");
        if (self.meshRenders.empty() || !self.meshRenders[0]) c.Fail("meshRenders", "element 0 must be the car body");
        // Must stay after the check of element 0, which it dereferences.
        if (!self.meshFilters[0]->mesh) c.Fail("meshFilters", "the body renderer has no mesh");
        if (!self.leftTrailTrans) c.Fail("leftTrailTrans", "missing");
        if (!self.rightTrailTrans) c.Fail("rightTrailTrans", "missing");
    });
}

TOLVANE_REGISTER_COMPONENT(SkinController);
