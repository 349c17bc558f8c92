#pragma once
#include <vector>

#include "effects/FadingSquareController.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Locals.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/ParticleSystem.h"
#include "services/GameEnums.h"

// The level scene's pools of short effects: coin bursts and fading squares. A pooled effect is
// free while it is not active in the hierarchy; the pools only grow. The newest manager wins.
class EffectManager : public platform::Component {
public:
    static inline platform::LocalRef<EffectManager> Instance;

    // Authored.
    platform::Ref<platform::GameObject> coinShowEffectPrefab;
    platform::Ref<platform::GameObject> coinCollectEffectPrefab;
    std::vector<platform::Ref<FadingSquareController>> fadingSquareControllers;

    // An inactive fading square of exactly that size (a new copy when none is free); null when
    // no template has the size. The caller places, activates and starts it.
    FadingSquareController* GetFadingSquareControl(Tolvane::FadingSquareSizeType fadingSquareSizeType);
    // Plays one burst at a world position and frees it after its start lifetime.
    void CreateCoinCollectEffect(const platform::Vector3& position);
    void CreateCoinShowEffect(const platform::Vector3& position);
    platform::Routine CRPlayParticle(platform::Ref<platform::ParticleSystem> par);
    // Called as a level starts, so that play clones nothing: clones now the bursts it can show at
    // once (one for each coin of its fullest road) and two squares of each size it may draw.
    void PrefillBursts(int maxCoinsOnOneRoad);
    void PrefillSquares(Tolvane::FadingSquareSizeType size);

    const std::vector<platform::Ref<platform::ParticleSystem>>& ListCoinShowParticle() const {
        return listCoinShowParticle;
    }
    const std::vector<platform::Ref<platform::ParticleSystem>>& ListCoinCollectParticle() const {
        return listCoinCollectParticle;
    }
    const std::vector<platform::Ref<FadingSquareController>>& ListFadingSquareControl() const {
        return listFadingSquareControl;
    }

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(platform::TypeBuilder<EffectManager>& t);

private:
    void PlayBurst(const platform::GameObject* prefab, std::vector<platform::Ref<platform::ParticleSystem>>& pool,
                   const platform::Vector3& position);

    std::vector<platform::Ref<platform::ParticleSystem>> listCoinShowParticle;
    std::vector<platform::Ref<platform::ParticleSystem>> listCoinCollectParticle;
    std::vector<platform::Ref<FadingSquareController>> listFadingSquareControl;
};
