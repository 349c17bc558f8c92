#pragma once
// Content fields that hold a picture: written as the sprite's name ("coin"), or null.
#include "platform/content/Reflect.h"
#include "platform/ui/SpriteLibrary.h"

namespace platform {

template <>
struct FieldCodec<const Sprite*> {
    static constexpr bool kHasRefs = false;
    static void Read(const Json& j, const Sprite*& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected a sprite name");
        const std::string name = j.get<std::string>();
        v = SpriteLibrary::Find(name);
        if (!v) ctx.Fail("\"" + name + "\" names no sprite in assets/ui");
    }
};

}  // namespace platform
