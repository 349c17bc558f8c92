#pragma once

namespace platform::gles {

// The UI pass's GLSL ES 3.0 programs. Blocks of plain colour take the scene's kColorFS: the
// vertex colour and no texture read, which is most of what a UI pixel costs a software rasteriser.
extern const char* const kUiVS;
extern const char* const kUiFS;
extern const char* const kUiDimFS;
extern const char* const kUiLevel0FS;

}  // namespace platform::gles
