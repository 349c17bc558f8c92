#pragma once
#include "platform/ads/AdScreen.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

// What the simulated ad networks show: a full-screen test panel over the whole UI (its kind and
// network, a close button, a countdown for videos) and a test banner strip where the network
// places it. It sits last on the canvas that lives for the whole run, so it draws over every
// view and takes the pointer first.
class AdViewController : public platform::Component, public platform::AdScreen {
public:
    platform::Ref<platform::RectTransform> panelTrans;
    platform::Ref<platform::Text> kindTxt;
    platform::Ref<platform::Text> networkTxt;
    platform::Ref<platform::RectTransform> countdownTrans;
    platform::Ref<platform::Text> countdownTxt;
    platform::Ref<platform::RectTransform> bannerTrans;
    platform::Ref<platform::Text> bannerTxt;
    float bannerHeight = 150;

    void ShowPanel(platform::AdKind kind, const char* network, double seconds) override;
    void HidePanel() override;
    void ShowBanner(const char* network, int position) override;
    void HideBanner(const char* network) override;

    // The panel's close button.
    void CloseAdBtn();

    void OnEnable() override;
    void OnDisable() override;
    // The video's seconds left, read live.
    void Update() override;
    static void Reflect(platform::TypeBuilder<AdViewController>& t);

    void OnDestroy() override;

private:
    enum class Edge { None, Bottom, Top };
    void ReserveBannerStrip();
    Edge bannerEdge_ = Edge::None;
    bool counting_ = false;
    long long shownSeconds_ = -1;
};
