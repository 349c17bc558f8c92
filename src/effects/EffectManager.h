#pragma once
#include <vector>

#include "level/FadingSquareController.h"
#include "level/GameEnums.h"
#include "level/LevelConfig.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/ParticleSystem.h"

// The level scene's pools of short effects: coin bursts and fading squares. A pooled effect is
// free while it is not active in the hierarchy; the pools only grow. The newest manager wins.
class EffectManager : public platform::Component {
public:
    static inline platform::Ref<EffectManager> Instance;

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
    // Called as a level starts: clones now the bursts and squares it can show at once (a burst
    // for each coin of a road, two squares of each size it may draw), so that play clones nothing.
    void Prefill(const Tolvane::LevelConfig& level);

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
