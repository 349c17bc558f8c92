/*
 * Runs a coin from its pop-up to its collection. OnSetup begins an appearance, Update spins the
 * coin, and contact with the player plays the sound, adds to the wallet, asks EffectManager for a
 * burst and switches the coin off. Sound, wallet and effects are each skipped when absent, and the
 * coin goes all the same.
 */
#include "effects/ItemController.h"

#include "effects/EffectManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Tween.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderAssets.h"
#include "services/EasyType.h"
#include "services/ServicesManager.h"

using platform::Vector3;

namespace {
constexpr float kScalingTime = 0.3f;
}  // namespace

void ItemController::OnSetup() {
    // Must come before the coroutine starts, as CRScalingUp takes its starting scale from the
    // transform. A reused coin would otherwise begin at the size it had before.
    transform().localScale(Vector3::zero());
    rotatingSpeed = platform::Random::Range(minRotatingSpeed, maxRotatingSpeed);
    StartCoroutine(CRScalingUp());
}

void ItemController::DeactivateObject() {
    // Detached first, so that the free coin no longer hangs on the object it was placed under.
    transform().SetParent(nullptr, true);
    gameObject().SetActive(false);
}

platform::Routine ItemController::CRScalingUp() {
    const float scalingTime = kScalingTime;
    const Vector3 startScale = transform().localScale();
    const Vector3 endScale = Vector3::one();
    // Full size on the step where t reaches the scaling time; the routine ends on the next.
    co_await platform::Tween(scalingTime, [&](float f) {
        // The clamp keeps the coin between its starting size and full size whatever the curve
        // returns.
        const float factor = platform::Mathf::Clamp01(Tolvane::EasyType::MatchedLerpType(Tolvane::LerpType::Liner, f));
        transform().localScale(startScale + (endScale - startScale) * factor);
    });
}

void ItemController::Update() {
    // Scaled by the frame's time, so the spin does not depend on the frame rate: 200 degrees per
    // second over 0.02 s turns it 4 degrees.
    transform().eulerAngles(transform().eulerAngles() + Vector3(0.f, rotatingSpeed * platform::Time::deltaTime(), 0.f));
}

void ItemController::OnTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // An item of another type gives no sound, count or burst; it is just switched off below.
    if (itemType == Tolvane::ItemType::COIN) {
        if (Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound()) sound->PlayOneSound(sound->collectCoin);
        if (Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins()) {
            wallet->AddCollectedCoins(1);
            // Written after the coin is added, so the traced total includes it.
            platform::Trace::Event("coin").Int("collected", wallet->CollectedCoins());
        }
        // The middle of the coin as it is now, partly grown or not.
        const platform::MeshRenderer* r = meshRender.get();
        // Half of this is added to the position, which puts the burst mid-coin when the origin is
        // at its foot: a height of 0.8 lifts it 0.4. With no renderer the burst appears at the
        // origin.
        const float height = r ? r->bounds().size().y : 0.f;
        if (EffectManager* effects = EffectManager::Instance.get())
            effects->CreateCoinCollectEffect(transform().position() + Vector3::up() * (height * 0.5f));
    }
    DeactivateObject();
}

void ItemController::Reflect(platform::TypeBuilder<ItemController>& t) {
    t.Field("minRotatingSpeed", &ItemController::minRotatingSpeed)
        .Field("maxRotatingSpeed", &ItemController::maxRotatingSpeed)
        .Field("meshRender", &ItemController::meshRender)
        .Field("itemType", &ItemController::itemType);
    t.Check([](const ItemController& self, const platform::ContentCheck& c) {
        if (self.minRotatingSpeed > self.maxRotatingSpeed)
            c.Fail("minRotatingSpeed", "the lower bound of the spin is above the upper one");
        if (!self.meshRender) c.Fail("meshRender", "a coin needs its mesh renderer: its height comes from it");
    });
}

TOLVANE_REGISTER_COMPONENT(ItemController);
