#include "screens/PlayingViewController.h"

#include <string>

#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void PlayingViewController::OnShow() {
    const IngameManager* level = IngameManager::Instance.get();
    if (platform::Text* label = currentLevelTxt.get(); label && level)
        label->SetText("LEVEL: " + std::to_string(level->CurrentLevel()));
}

void PlayingViewController::Reflect(platform::TypeBuilder<PlayingViewController>& t) {
    t.Field("currentLevelViewTrans", &PlayingViewController::currentLevelViewTrans)
        .Field("currentLevelTxt", &PlayingViewController::currentLevelTxt);
}

TOLVANE_REGISTER_COMPONENT(PlayingViewController);
