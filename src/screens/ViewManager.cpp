/*
 * Holds the game's screens on one canvas that outlives scene changes, and decides which of them is
 * visible. A scene reports its name to OnLoadingSceneDone, which shows the matching view and hides
 * the other three. Going to another scene passes through CRLoadingScene: it stores the target for
 * SceneLoader, then opens the loading scene. The tweens for moving, scaling and fading run as
 * routines that hold a checked reference to their object. For tracing, static hooks report clicks
 * and texts, and the showing flag holds text reports back while a screen is being set up.
 */
#include "screens/ViewManager.h"

#include <cmath>
#include <vector>

#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/HomeViewController.h"
#include "screens/IngameViewController.h"
#include "screens/LoadingViewController.h"
#include "screens/PlayingViewController.h"
#include "screens/SceneLoader.h"
#include "screens/SkinViewController.h"
#include "services/EasyType.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"

using platform::Vector2;
using platform::Vector3;

namespace {

// The tweens call this only inside their loops, so duration is above 0. The fraction can pass 1 on
// the last step: 0.506 of 0.5 seconds gives 1.012.
float Eased(float t, float duration) {
    return Tolvane::EasyType::MatchedLerpType(Tolvane::LerpType::EaseInOutQuart, t / duration);
}

// Every click and every changed text of the UI, for --trace; both cost nothing untraced.
void TraceClick(platform::Button& button) {
    if (platform::Trace::Enabled()) platform::Trace::Event("button").Str("name", button.gameObject().name);
}
// Each text is reported once per change, when it is in sight: a screen being shown reports
// its texts after its OnShow has set them (TraceShown), a hidden text when its screen comes up.
void TraceTextLine(platform::Text& text) {
    // The version number marks what has been reported, so a text that is reached both by its own
    // change and by TraceShown yields one line.
    if (text.tracedVersion == text.version()) return;
    text.tracedVersion = text.version();
    platform::Trace::Event("text").Str("name", text.gameObject().name).Str("text", text.text());
}
// True from the outermost BeginShow to its EndShow. Texts changed in between wait for TraceShown,
// which reports them with their final wording.
bool showing = false;
void TraceText(platform::Text& text) {
    if (platform::Trace::Enabled() && !showing && text.gameObject().activeInHierarchy()) TraceTextLine(text);
}

void Hide(const platform::Component* view) {
    if (view) view->gameObject().SetActive(false);
}

}  // namespace

// Only the first instance goes past the check, so the event subscriptions and the static hooks are
// set up once for the canvas that stays.
void ViewManager::Awake() {
    // A later scene's copy: the first canvas stays, with its views and running routines.
    if (ViewManager* first = Instance.get(); first && first != this) {
        platform::Destroy(&gameObject());
        return;
    }
    Instance = this;
    IngameManager::SceneReady.Add<&ViewManager::OnLevelSceneReady>(this);
    IngameManager::ProgressChanged.Add<&ViewManager::OnLevelProgress>(this);
    platform::DontDestroyOnLoad(gameObject());
    platform::Button::onAnyClick = &TraceClick;
    platform::Text::onAnyChange = &TraceText;
}

void ViewManager::OnDestroy() {
    // A later copy destroyed by Awake never subscribed and is not the Instance, so its end must
    // leave the first canvas untouched.
    if (Instance.get() != this) return;
    Instance = nullptr;
    IngameManager::SceneReady.Remove<&ViewManager::OnLevelSceneReady>(this);
    IngameManager::ProgressChanged.Remove<&ViewManager::OnLevelProgress>(this);
}

// Shows the in-game view, whose container subscribes to the state changes before the first.
void ViewManager::OnLevelSceneReady() { OnLoadingSceneDone(platform::SceneManager::GetActiveScene().name()); }

// The HUD's level bar.
void ViewManager::OnLevelProgress(float progress, float fillingTime) {
    ::IngameViewController* ingame = IngameViewController();
    if (PlayingViewController* playing = ingame ? ingame->PlayingViewControl() : nullptr)
        playing->UpdateLevelProgress(progress, fillingTime);
}

::HomeViewController* ViewManager::HomeViewController() const { return homeViewControl.get(); }
::LoadingViewController* ViewManager::LoadingViewController() const { return loadingViewControl.get(); }
::IngameViewController* ViewManager::IngameViewController() const { return ingameViewControl.get(); }
::SkinViewController* ViewManager::SkinViewController() const { return skinViewControl.get(); }

// Tells the caller whether it is the outermost show. That result has to be passed on to EndShow,
// which lowers the flag only for the outermost one; if a nested show lowered it, texts set later
// by the outer screen would be reported too early.
bool ViewManager::BeginShow() {
    const bool outer = !showing;
    showing = true;
    return outer;
}

void ViewManager::EndShow(bool outer, const platform::Component& view) {
    if (outer) showing = false;
    TraceShown(view);
}

// Called after the flag is lowered for an outermost show. It reports the view first and then its
// texts, leaving out those whose current version is already reported.
void ViewManager::TraceShown(const platform::Component& view) {
    if (!platform::Trace::Enabled() || !view.gameObject().activeInHierarchy()) return;
    platform::Trace::Event("view").Str("name", view.gameObject().name);
    static std::vector<platform::Text*> texts;  // reused: screens come up often, texts are few
    texts.clear();
    view.gameObject().GetComponentsInChildren(texts);
    for (platform::Text* t : texts) TraceTextLine(*t);
}

void ViewManager::PlayClickButtonSound() {
    if (Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound()) sound->PlayOneSound(sound->button);
}

// For callers without a ViewManager at hand; silent when there is none.
void ViewManager::Click() {
    if (ViewManager* views = Instance.get()) views->PlayClickButtonSound();
}

// The routine belongs to this manager and not to the view being moved, so hiding that view does
// not stop it.
void ViewManager::MoveRect(platform::RectTransform* rect, Vector2 startPos, Vector2 endPos, float movingTime) {
    StartCoroutine(CRMovingRect(rect, startPos, endPos, movingTime));
}

void ViewManager::ScaleRect(platform::RectTransform* rect, Vector2 startScale, Vector2 endScale, float scalingTime) {
    StartCoroutine(CRScalingRect(rect, startScale, endScale, scalingTime));
}

// Jumps to startPos and eases to endPos, one step per frame. The raw pointer is turned into a Ref
// at once, because the routine lives on over many frames and has to notice when the rectangle is
// destroyed.
platform::Routine ViewManager::CRMovingRect(platform::RectTransform* rectIn, Vector2 startPos, Vector2 endPos,
                                            float movingTime) {
    const platform::Ref<platform::RectTransform> rect = rectIn;
    if (!rect) co_return;
    // Already there to the nearest whole unit (halves to even): nothing to do.
    const Vector2 now = rect->anchoredPosition;
    // Only the current position is rounded: 0.3 counts as being at 0, but a fractional target such
    // as 12.5 never matches and the tween runs.
    if (std::nearbyint(now.x) == endPos.x && std::nearbyint(now.y) == endPos.y) co_return;
    rect->anchoredPosition = startPos;
    float t = 0;
    while (t < movingTime) {
        // Time is added before the first placement, so the first frame already shows some movement
        // and the last one reaches the full duration.
        t += platform::Time::deltaTime();
        const float f = Eased(t, movingTime);
        // The rectangle may go with its scene while the tween runs; the loop ends the routine then.
        platform::RectTransform* r = rect.get();
        if (!r) co_return;
        r->anchoredPosition = Vector2::Lerp(startPos, endPos, f);
        co_await platform::NextFrame{};
    }
}

// Has no early exit for a rectangle already at endScale: it is set to startScale and animated each
// time.
platform::Routine ViewManager::CRScalingRect(platform::RectTransform* rectIn, Vector2 startScale, Vector2 endScale,
                                             float scalingTime) {
    const platform::Ref<platform::RectTransform> rect = rectIn;
    if (!rect) co_return;
    rect->localScale(Vector3(startScale.x, startScale.y, 0));
    float t = 0;
    while (t < scalingTime) {
        t += platform::Time::deltaTime();
        const float f = Eased(t, scalingTime);
        platform::RectTransform* r = rect.get();
        if (!r) co_return;  // as in CRMovingRect
        const Vector2 s = Vector2::Lerp(startScale, endScale, f);
        r->localScale(Vector3(s.x, s.y, 0));
        co_await platform::NextFrame{};
    }
}

// The two end colours differ only in alpha. Both take their other channels from the image at the
// start, so a tint changed during the fade is overwritten on the next step.
platform::Routine ViewManager::CRFadingImage(platform::Image* imageIn, float startAlpha, float endAlpha,
                                             float fadingTime) {
    const platform::Ref<platform::Image> image = imageIn;
    if (!image) co_return;
    platform::Color startColor = image->color;
    platform::Color endColor = image->color;
    startColor.a = startAlpha;
    endColor.a = endAlpha;
    image->color = startColor;
    float t = 0;
    while (t < fadingTime) {
        t += platform::Time::deltaTime();
        const float f = Eased(t, fadingTime);
        platform::Image* i = image.get();
        if (!i) co_return;  // as in CRMovingRect
        i->color = platform::Color::Lerp(startColor, endColor, f);
        co_await platform::NextFrame{};
    }
}

void ViewManager::LoadScene(const std::string& sceneName, float delay) {
    StartCoroutine(CRLoadingScene(sceneName, delay));
}

// The name is taken by value because the routine outlives the call: a reference to the caller's
// string could dangle once the delay has passed.
platform::Routine ViewManager::CRLoadingScene(std::string sceneName, float delay) {
    co_await platform::WaitSeconds{delay};
    // Must be set before the loading scene opens, since SceneLoader::Start reads it to choose what
    // to load.
    SceneLoader::targetScene = sceneName;
    platform::SceneManager::LoadScene(kLoading);
}

// Called from the scenes' own start code and from OnLevelSceneReady. A name that is none of the
// four leaves the views as they are.
void ViewManager::OnLoadingSceneDone(std::string_view sceneName) {
    // Shown first, then the others hidden in the order each scene lists them.
    if (sceneName == kHome) {
        Show(homeViewControl.get());
        Hide(loadingViewControl.get());
        Hide(ingameViewControl.get());
        Hide(skinViewControl.get());
    } else if (sceneName == kIngame) {
        Show(ingameViewControl.get());
        Hide(loadingViewControl.get());
        Hide(homeViewControl.get());
        Hide(skinViewControl.get());
    } else if (sceneName == kSkin) {
        Show(skinViewControl.get());
        Hide(loadingViewControl.get());
        Hide(homeViewControl.get());
        Hide(ingameViewControl.get());
    } else if (sceneName == kLoading) {
        Show(loadingViewControl.get());
        Hide(ingameViewControl.get());
        Hide(homeViewControl.get());
        Hide(skinViewControl.get());
    }
}

void ViewManager::Reflect(platform::TypeBuilder<ViewManager>& t) {
    t.Field("homeViewControl", &ViewManager::homeViewControl)
        .Field("loadingViewControl", &ViewManager::loadingViewControl)
        .Field("ingameViewControl", &ViewManager::ingameViewControl)
        .Field("skinViewControl", &ViewManager::skinViewControl);
    // Every change of scene leads to these: a missing one would leave the game on "Loading".
    t.Check([](const ViewManager&, const platform::ContentCheck& c) {
        for (const char* scene : {kHome, kLoading, kIngame, kSkin}) c.RequireScene(scene);
    });
}

// Shared content check for views: it climbs from the view's own object through its parents and
// passes at the first ViewManager, so a view on the canvas object itself is accepted too. Reaching
// the root without one fails the check.
void ViewManager::CheckUnderViewManager(const platform::Component& view, const platform::ContentCheck& c) {
    for (const platform::Transform* t = &view.gameObject().transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<ViewManager>()) return;
    c.Fail("", "a scene's view needs a ViewManager on its object or one above it (the canvas), which shows it");
}

TOLVANE_REGISTER_COMPONENT(ViewManager);
