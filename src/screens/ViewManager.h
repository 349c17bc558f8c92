#pragma once
#include <string>
#include <string_view>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Locals.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace platform {
class Image;
class RectTransform;
}  // namespace platform

class HomeViewController;
class LoadingViewController;
class IngameViewController;
class SkinViewController;

// The UI for the whole life of the app: a component of the canvas that stands in every scene.
// The first one that wakes keeps its canvas across scene loads; a copy in a later scene
// destroys its canvas before anything on it wakes. It holds the four scene views, shows the
// one of the scene that has just started, starts every change of scene (always by way of
// "Loading") and runs the screens' tweens, which so go on while the screen that asked for
// them is hidden or the scene is replaced.
class ViewManager : public platform::Component {
public:
    static inline platform::LocalRef<ViewManager> Instance;

    static constexpr const char* kHome = "Home";
    static constexpr const char* kIngame = "Ingame";
    static constexpr const char* kSkin = "Skin";
    static constexpr const char* kLoading = "Loading";

    platform::Ref<::HomeViewController> homeViewControl;
    platform::Ref<::LoadingViewController> loadingViewControl;
    platform::Ref<::IngameViewController> ingameViewControl;
    platform::Ref<::SkinViewController> skinViewControl;

    ::HomeViewController* HomeViewController() const;
    ::LoadingViewController* LoadingViewController() const;
    ::IngameViewController* IngameViewController() const;
    ::SkinViewController* SkinViewController() const;

    void PlayClickButtonSound();
    // A button handler's click: through the surviving view manager, nothing when there is none.
    static void Click();

    void MoveRect(platform::RectTransform* rect, platform::Vector2 startPos, platform::Vector2 endPos,
                  float movingTime);
    void ScaleRect(platform::RectTransform* rect, platform::Vector2 startScale, platform::Vector2 endScale,
                   float scalingTime);
    platform::Routine CRMovingRect(platform::RectTransform* rect, platform::Vector2 startPos, platform::Vector2 endPos,
                                   float movingTime);
    platform::Routine CRScalingRect(platform::RectTransform* rect, platform::Vector2 startScale,
                                    platform::Vector2 endScale, float scalingTime);
    platform::Routine CRFadingImage(platform::Image* image, float startAlpha, float endAlpha, float fadingTime);

    void LoadScene(const std::string& sceneName, float delay);
    platform::Routine CRLoadingScene(std::string sceneName, float delay);

    // Shows the view of `sceneName` (exact, case-sensitive) and hides the other three; any
    // other name changes nothing.
    void OnLoadingSceneDone(std::string_view sceneName);
    // The level's news: its scene is ready (its views come up), its progress bar moves.
    void OnLevelSceneReady();
    void OnLevelProgress(float progress, float fillingTime);

    // Activates a screen and calls its OnShow, as the view manager does with its views; nested
    // screens come up through it too, so the trace reports each screen with the texts it shows.
    template <class View>
    static void Show(View* view) {
        if (!view) return;
        const bool outer = BeginShow();
        view->gameObject().SetActive(true);
        view->OnShow();
        EndShow(outer, *view);
    }

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(platform::TypeBuilder<ViewManager>& t);
    // A content check of a scene's view: it needs a view manager on its object or above, or
    // nothing would ever show it.
    static void CheckUnderViewManager(const platform::Component& view, const platform::ContentCheck& c);

private:
    static bool BeginShow();
    static void EndShow(bool outer, const platform::Component& view);
    // The trace lines of a screen that has come into view: the screen, then each text in
    // sight in it that the trace has not reported as it reads now.
    static void TraceShown(const platform::Component& view);
};
