#pragma once
// What the level controller's course can ask of the scene's pools and effect pools, checked once
// all objects of the scene exist.
#include "platform/content/ReflectFwd.h"

class IngameManager;

namespace platform {
class ContentCheck;
}

namespace Tolvane {

void CheckCourseContent(const IngameManager& level, const platform::ContentCheck& c);

}  // namespace Tolvane
