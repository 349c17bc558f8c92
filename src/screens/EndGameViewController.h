#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

// The end of a level: the result, the level to play next, the coin total and the run's coins,
// claiming them (first doubled by a video if the player likes) and the way on.
class EndGameViewController : public platform::Component {
public:
    static constexpr const char* kCompletedText = "LEVEL COMPLETED !";
    static constexpr const char* kFailedText = "LEVEL FAILED !";

    platform::Ref<platform::RectTransform> topBarViewTrans;
    platform::Ref<platform::RectTransform> midBarViewTrans;
    platform::Ref<platform::RectTransform> playBtnTrans;
    platform::Ref<platform::RectTransform> shareBtnTrans;
    platform::Ref<platform::RectTransform> skinBtnTrans;
    platform::Ref<platform::RectTransform> homeBtnTrans;
    platform::Ref<platform::Text> nextLevelTxt;
    platform::Ref<platform::Text> totalCoinsTxt;
    platform::Ref<platform::Text> levelResultTxt;
    platform::Ref<platform::Text> collectedCoinsTxt;
    platform::Ref<platform::GameObject> doubleCoinsBtn;
    platform::Ref<platform::GameObject> claimCoinsBtn;

    void OnShow();
    platform::Routine CRShowingBottomButtons();

    void GetDoubleCoinsBtn();
    // Held while a doubling of the run's coins is on its way (its video not answered yet, or
    // its count not over), so the claim banks the doubled amount whole.
    void ClaimCoinsBtn();
    void PlayBtn();
    void ShareSheetBtn();
    void SkinBtn();
    void HomeBtn();

    // A doubling is requested, waiting to be handled or still counting.
    [[nodiscard]] static bool IsDoublingPending();

    // The counters every frame, and whether the claim can be pressed.
    void Update() override;
    void OnDisable() override;
    static void Reflect(platform::TypeBuilder<EndGameViewController>& t);

private:
    void RefreshClaim();
};
