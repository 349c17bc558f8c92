#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Locals.h"
#include "platform/core/Ref.h"
#include "services/AdManager.h"
#include "services/CoinManager.h"
#include "services/DailyRewardManager.h"
#include "services/RewardCoinManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"

namespace Tolvane {

// The registry on the long-lived services object. The first one wins and survives scene
// loads; a copy met in a later scene destroys its whole object in Awake, before any of its
// services wakes. Read Instance.get() and check for null.
class ServicesManager : public platform::Component {
public:
    static inline platform::LocalRef<ServicesManager> Instance;

    // Set in content, never changed by code.
    platform::Ref<Tolvane::CoinManager> coinManager;
    platform::Ref<Tolvane::SoundManager> soundManager;
    platform::Ref<Tolvane::ShareManager> shareManager;
    platform::Ref<Tolvane::DailyRewardManager> dailyRewardManager;
    platform::Ref<Tolvane::RewardCoinManager> rewardCoinManager;
    platform::Ref<Tolvane::AdManager> adManager;

    Tolvane::CoinManager* CoinManager() const { return coinManager.get(); }
    Tolvane::SoundManager* SoundManager() const { return soundManager.get(); }
    Tolvane::ShareManager* ShareManager() const { return shareManager.get(); }
    Tolvane::DailyRewardManager* DailyRewardManager() const { return dailyRewardManager.get(); }
    Tolvane::RewardCoinManager* RewardCoinManager() const { return rewardCoinManager.get(); }
    // Any service on the registry's object by its type, null when it has none: how the layers
    // above reach theirs (the skin catalogue) without the registry naming them.
    template <class T>
    T* Service() const {
        return gameObject().GetComponent<T>();
    }
    Tolvane::AdManager* AdManager() const { return adManager.get(); }

    // The live registry's services, or null while there is none: callers skip their step then.
    static Tolvane::CoinManager* Coins() { return Instance ? Instance->CoinManager() : nullptr; }
    static Tolvane::SoundManager* Sound() { return Instance ? Instance->SoundManager() : nullptr; }
    static Tolvane::AdManager* Ads() { return Instance ? Instance->AdManager() : nullptr; }
    static Tolvane::RewardCoinManager* RewardCoins() { return Instance ? Instance->RewardCoinManager() : nullptr; }
    static Tolvane::DailyRewardManager* DailyRewards() { return Instance ? Instance->DailyRewardManager() : nullptr; }
    // Any other service of the live registry by its type (the skin catalogue), or null.
    template <class T>
    static T* Get() {
        return Instance ? Instance->Service<T>() : nullptr;
    }
    static Tolvane::ShareManager* Share() { return Instance ? Instance->ShareManager() : nullptr; }

    void Awake() override;
    static void Reflect(platform::TypeBuilder<ServicesManager>& t);
};

}  // namespace Tolvane
