/*
 * Builds the engine's parts from the settings, then applies the optional ones: seed, trace, clock
 * start and push messages. Last it fills the frame loop's hooks, through which core reaches input
 * events and physics without including their headers. On destruction physics is told first, while
 * the scenes still stand.
 */
#include "platform/engine/Engine.h"

#include "platform/ads/AdNetworks.h"
#include "platform/audio/AudioBackend.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/device/PushMessaging.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderWorld.h"
#include "platform/store/MainStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiWorld.h"

namespace platform {

Engine::Engine(const Settings& settings)
    : input_(new Input),
      store_(new MainStore(settings.store)),
      device_(new Device(settings.device, settings.capture, settings.dataFolder)),
      audio_(new AudioWorld(settings.audio)),
      ads_(new AdWorld),
      render_(new RenderWorld),
      physics_(new Physics),
      ui_(new UiWorld),
      renderAssets_(new RenderAssets),
      content_(new Content(settings.assets)) {
    // These run in the body because the static calls need the parts built above.
    if (settings.seed) Random::InitState(*settings.seed);
    if (settings.trace) Trace::Enable(true, settings.trace);
    if (settings.now) device_->StartClock(*settings.now);
    if (settings.headless)
        for (const std::string& sender : settings.pushMessages) PushMessaging::Post(sender);
    // The subsystems' steps of a frame, which core cannot name.
    FrameLoop::Hooks& hooks = FrameLoop::hooks();
    // The lambdas capture nothing, so they hold no pointer to this engine.
    hooks.pointer = [] { EventSystem::Process(); };
    hooks.settle = [] { Physics::Settle(); };
    hooks.triggerListener = [](GameObject& go) { Physics::HearingChanged(go); };
}

// The scenes go with the members, after this.
Engine::~Engine() { physics_->world_.Closing(); }

}  // namespace platform
