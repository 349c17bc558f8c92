#pragma once

namespace platform::gles {

// The scene's GLSL ES 3.0 programs (the UI's are GlesUiShaders.h's; it borrows kColorFS).
extern const char* const kMeshVS;
extern const char* const kSimpleVS;
extern const char* const kColorFS;
extern const char* const kBackgroundVS;
extern const char* const kBackgroundFS;
extern const char* const kSkyFillVS;
extern const char* const kSkyFillFS;
extern const char* const kEdgeVS;
extern const char* const kEdgeFS;
extern const char* const kScaleVS;
extern const char* const kScaleFS;

}  // namespace platform::gles
