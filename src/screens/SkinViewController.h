#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

// The skin view: for now its title and the way back home.
class SkinViewController : public platform::Component {
public:
    void OnShow() {}
    void BackBtn();

    static void Reflect(platform::TypeBuilder<SkinViewController>& t);
};
