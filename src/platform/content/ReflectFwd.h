/*
 * Lets headers declare Reflect functions without including the JSON library.
 */
#pragma once

namespace platform {
template <class Owner>
class TypeBuilder;
}
