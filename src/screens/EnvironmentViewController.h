#pragma once
#include <string>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "services/GameEnums.h"

namespace platform {
class Button;
class GameObject;
class RectTransform;
class Text;
struct Sprite;
}  // namespace platform

// The environment picker on the home view: a scrolling list of cells, one per pillar surface.
class EnvironmentItemController;
class EnvironmentViewController : public platform::Component {
public:
    platform::Ref<platform::RectTransform> scrollViewTrans;
    // The cells, so content can be refused when two share a name (one key for both).
    std::vector<platform::Ref<EnvironmentItemController>> listEnvironmentItem;

    void OnShow();
    void OnDisable() override;
    void CloseBtn();

    static void Reflect(platform::TypeBuilder<EnvironmentViewController>& t);
};

// One environment: free, unlocked (its name keys a stored 1) or locked behind a price. The
// price and the unlock button show only while the balance covers the price.
class EnvironmentItemController : public platform::Component {
public:
    std::string environmentName;  // unique, non-empty: also its unlock key
    int unlockPrice = 500;        // 0: free
    Tolvane::PillarSurfaceType pillarSurfaceType = Tolvane::PillarSurfaceType::GRASS;
    platform::Ref<platform::GameObject> lockView;
    platform::Ref<platform::Button> unlockBtn;
    platform::Ref<platform::Text> unlockPriceTxt;
    platform::Ref<platform::GameObject> inUseMark;  // shown on the environment the levels use
    const platform::Sprite* background = nullptr;

    bool IsUnlocked() const;
    void UnlockBtn();
    void SelectBtn();
    platform::Routine CRCheckAndEnableUnLockBtn();

    void Start() override;
    // The check runs again each time the cell comes back, so a balance changed while the
    // picker was closed never leaves a stale button.
    void OnEnable() override;
    static void Reflect(platform::TypeBuilder<EnvironmentItemController>& t);

private:
    void SetUpLock();
    bool started_ = false;
};
