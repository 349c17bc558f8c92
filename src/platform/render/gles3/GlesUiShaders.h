#pragma once

namespace platform::gles {

// The UI pass's GLSL ES 3.0 programs.
extern const char* const kUiVS;
extern const char* const kUiFS;
extern const char* const kUiDimFS;
extern const char* const kUiPlainFS;
extern const char* const kUiLevel0FS;

}  // namespace platform::gles
