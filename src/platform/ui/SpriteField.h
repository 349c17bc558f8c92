#pragma once
// Content fields that hold a picture: written as the sprite's name ("coin"), or null.
#include "platform/content/Reflect.h"
#include "platform/ui/SpriteLibrary.h"

namespace platform {

template <>
struct FieldCodec<const Sprite*> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, const Sprite*& v, LoadContext& ctx) {
        if (j.IsNull()) {
            v = nullptr;
            return;
        }
        if (!j.IsString()) ctx.Fail("expected a sprite name");
        const std::string name = j.String();
        v = SpriteLibrary::Find(name);
        if (!v) ctx.Fail("\"" + name + "\" names no sprite in assets/ui");
    }
};

}  // namespace platform
