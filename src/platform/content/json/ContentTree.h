#pragma once
// The parsed document: every value in a few flat arrays, so that a file costs a handful of
// allocations rather than one a value. A container's children are one contiguous run; an
// object's members are sorted by name (byte-wise), which is how look-ups find them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/ContentDocument.h"
#include "platform/content/ContentValue.h"

namespace platform {

struct ContentDocument::Tree {
    struct Member;
    struct Node {
        union {
            bool boolean;
            long long integer;
            unsigned long long whole;
            double number;
            // While parsing: the index of its string, or of its first child.
            uint32_t at;
            const std::string* string;
            const Node* elements;
            const Member* members;
        };
        uint32_t size;  // children of a container
        ContentValue::Kind kind;
    };
    struct Member {
        std::string key;
        Node value;
    };

    Node root{{false}, 0, ContentValue::Kind::Null};  // an empty document reads as null
    std::vector<Node> elements;
    std::vector<Member> members;
    std::vector<std::string> strings;
};

}  // namespace platform
