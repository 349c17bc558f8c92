#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

// The "Skin" scene's manager: at start it shows the skin view.
class SkinManager : public platform::Component {
public:
    void Start() override;
    static void Reflect(platform::TypeBuilder<SkinManager>& t);
};
