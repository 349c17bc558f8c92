/*
 * Turns a path under the content root into a shared clip, checking that the file exists but
 * leaving its sound data unread.
 */
#include "platform/audio/AudioAssets.h"

#include <filesystem>
#include <map>

#include "platform/audio/AudioBackend.h"
#include "platform/content/AssetFiles.h"
#include "platform/content/Content.h"

namespace fs = std::filesystem;

namespace platform {

AudioClipPtr AudioAssets::Load(const std::string& relativePath, LoadContext& ctx) {
    std::map<std::string, AudioClipPtr>& cache = AudioWorld::current().clips_;
    // The key is the path as written, so two accepted spellings of one file would give two
    // separate clips.
    if (auto it = cache.find(relativePath); it != cache.end()) return it->second;
    std::string fault;
    const fs::path full = PathInsideAssets(Content::Root(), Content::Root(), relativePath, fault);
    if (full.empty()) ctx.Fail(fault);
    if (!fs::is_regular_file(full)) ctx.Fail("\"" + relativePath + "\" names no sound file");
    auto clip = std::make_shared<AudioClip>();
    clip->name = full.stem().string();
    clip->path = full.string();
    cache[relativePath] = clip;
    return clip;
}

}  // namespace platform
