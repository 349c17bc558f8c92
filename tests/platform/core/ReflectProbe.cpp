/*
 * Registers ReflectProbe as a component type, kept outside the header.
 */
#include "platform/core/ReflectProbe.h"

TOLVANE_REGISTER_COMPONENT(ReflectProbe);
