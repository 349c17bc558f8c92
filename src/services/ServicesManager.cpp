#include "services/ServicesManager.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"

namespace Tolvane {

void ServicesManager::Awake() {
    // A scene that holds the services object was loaded again: the live set stays, this copy
    // goes with all its services before any of them wakes (the registry is their first
    // component, so the engine stops waking the object here).
    if (Instance.get() && Instance.get() != this) {
        platform::Destroy(&gameObject());
        return;
    }
    Instance = this;
    platform::DontDestroyOnLoad(gameObject());
}

void ServicesManager::Reflect(platform::TypeBuilder<ServicesManager>& t) {
    t.Field("coinManager", &ServicesManager::coinManager)
        .Field("soundManager", &ServicesManager::soundManager)
        .Field("shareManager", &ServicesManager::shareManager)
        .Field("dailyRewardManager", &ServicesManager::dailyRewardManager)
        .Field("rewardCoinManager", &ServicesManager::rewardCoinManager)
        .Field("adManager", &ServicesManager::adManager);
    t.Check([](const ServicesManager& self, const platform::ContentCheck& c) {
        const auto& components = self.gameObject().components();
        // [0] is the transform.
        if (components.size() < 2 || components[1].get() != &self)
            c.Fail("type", "the registry must be the first component, so a duplicate goes before its services wake");
        if (self.gameObject().transform().parent())
            c.Fail("type", "the registry must sit on a root object to survive scene loads");
        if (!self.coinManager) c.Fail("coinManager", "missing");
        if (!self.soundManager) c.Fail("soundManager", "missing");
        if (!self.shareManager) c.Fail("shareManager", "missing");
        if (!self.dailyRewardManager) c.Fail("dailyRewardManager", "missing");
        if (!self.rewardCoinManager) c.Fail("rewardCoinManager", "missing");
        if (!self.adManager) c.Fail("adManager", "missing");
    });
}

TOLVANE_REGISTER_COMPONENT(ServicesManager);

}  // namespace Tolvane
