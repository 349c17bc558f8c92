/*
 * Forward declares two types so that code can name them without their definitions.
 */
#pragma once

namespace platform {
template <class Owner>
class TypeBuilder;
class ContentCheck;
}  // namespace platform
