/*
 * Connects the ad networks to a component's life: Awake configures them, Update ticks them and
 * OnDestroy forgets them. The command line must be set before Awake, which reads it once.
 */
#include "platform/ads/AdSimulator.h"

#include "platform/ads/AdNetworks.h"
#include "platform/content/Reflect.h"

namespace platform {

void AdSimulator::Awake() {
    AdSettings settings;
    std::string error;
    // Both were checked before the first frame (content loading, option parsing).
    (void)ParseAdSpec(defaultSpec, settings, error);
    // Parsing over the scene's result keeps each setting the command line leaves out. A spec that
    // fails changes nothing, so the scene's values would stand.
    if (!AdNetworks::CommandLine().empty()) (void)ParseAdSpec(AdNetworks::CommandLine(), settings, error);
    AdNetworks::Configure(settings);
}

void AdSimulator::Update() { AdNetworks::Tick(); }

void AdSimulator::OnDestroy() { AdNetworks::Forget(); }

void AdSimulator::Reflect(TypeBuilder<AdSimulator>& t) {
    t.Field("defaultSpec", &AdSimulator::defaultSpec);
    t.Check([](const AdSimulator& self, const ContentCheck& c) {
        AdSettings settings;
        std::string error;
        if (!ParseAdSpec(self.defaultSpec, settings, error)) c.Fail("defaultSpec", error);
    });
}

TOLVANE_REGISTER_COMPONENT(AdSimulator);

}  // namespace platform
