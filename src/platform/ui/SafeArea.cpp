/*
 * Registers the component, which has no data or behaviour of its own.
 */
#include "platform/ui/SafeArea.h"

#include "platform/content/Reflect.h"

namespace platform {

TOLVANE_REGISTER_COMPONENT(SafeArea);

}  // namespace platform
