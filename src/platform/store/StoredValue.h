#pragma once
#include <cstdint>
#include <string>

namespace platform {

// One value of the settings store as the file holds it.
struct StoredValue {
    enum class Type : std::uint8_t { kNone, kInteger, kReal, kText, kBlob, kNull };  // kNone: deleted
    Type type = Type::kNone;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string bytes;  // text or blob
};

}  // namespace platform
