/*
 * Splits bytes at each newline, starting from one empty line: no input yields {""}, "a\n" yields
 * {"a", ""}.
 */
#include "FuzzKit.h"

namespace fuzzkit {

std::vector<std::string> Lines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[i]);
    }
    return lines;
}

}  // namespace fuzzkit
