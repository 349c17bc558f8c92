#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

// The "Home" scene's manager: at start it shows the home view.
class HomeManager : public platform::Component {
public:
    void Start() override;
    static void Reflect(platform::TypeBuilder<HomeManager>& t);
};
