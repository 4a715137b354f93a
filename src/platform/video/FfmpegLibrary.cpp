#include "platform/video/FfmpegLibrary.h"

#include <dlfcn.h>

#include <cassert>
#include <mutex>
#include <optional>

namespace platform::video {

namespace {

#define JELLY_FFMPEG_TEXT(x) #x
#define JELLY_FFMPEG_SONAME(library, major) "lib" library ".so." JELLY_FFMPEG_TEXT(major)

const char* const kNoFfmpeg = "video clips cannot be played: FFmpeg's libraries are not all there";

/// Every function with its name, to look up, and how its address goes into the table.
struct FfmpegEntry {
    const char* name;
    void (*store)(FfmpegFunctions& functions, void* address);
};

std::string DlopenError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown reason";
}

}  // namespace

const FfmpegLibraryNames& BuiltFfmpegLibraries() {
    static const FfmpegLibraryNames names{
        JELLY_FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
        JELLY_FFMPEG_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
        JELLY_FFMPEG_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
        JELLY_FFMPEG_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
    };
    return names;
}

Result<FfmpegFunctions> LoadFfmpeg(const FfmpegLibraryNames& names) {
    std::array<void*, 4> handles{};
    for (size_t i = 0; i < names.size(); ++i) {
        // Opened for good: a library FFmpeg's threads or callbacks may still be in is never closed.
        handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr)
            return Failure{std::string(kNoFfmpeg) + " (" + names[i] + " cannot be opened: " + DlopenError() +
                           ")"};
    }
    static constexpr FfmpegEntry entries[] = {
#define JELLY_FFMPEG_ENTRY(name)                                               \
    {#name, [](FfmpegFunctions& functions, void* address) {                    \
         functions.name = reinterpret_cast<decltype(functions.name)>(address); \
     }},
        JELLY_FFMPEG_FUNCTIONS(JELLY_FFMPEG_ENTRY)
#undef JELLY_FFMPEG_ENTRY
    };
    FfmpegFunctions functions;
    for (const FfmpegEntry& entry : entries) {
        // Each function is looked for in every library, the last one (which depends on the others) first.
        void* address = nullptr;
        for (size_t i = handles.size(); i-- > 0 && address == nullptr;)
            address = dlsym(handles[i], entry.name);
        if (address == nullptr)
            return Failure{std::string(kNoFfmpeg) + " (" + entry.name + " is in none of " + names[0] + ", " +
                           names[1] + ", " + names[2] + ", " + names[3] + ")"};
        entry.store(functions, address);
    }
    return functions;
}

namespace {

struct LoadedFfmpeg {
    std::once_flag once;
    std::optional<Result<FfmpegFunctions>> result;
};

LoadedFfmpeg& TheFfmpeg() {
    static LoadedFfmpeg loaded;
    return loaded;
}

}  // namespace

Result<const FfmpegFunctions*> OpenFfmpeg() {
    LoadedFfmpeg& loaded = TheFfmpeg();
    std::call_once(loaded.once, [&] {
        loaded.result.emplace(LoadFfmpeg(BuiltFfmpegLibraries()));
        // FFmpeg writes its own complaints to the terminal; the engine says what went wrong itself, once.
        if (*loaded.result) (**loaded.result).av_log_set_level(AV_LOG_QUIET);
    });
    if (!*loaded.result) return Failure{loaded.result->error()};
    return &**loaded.result;
}

const FfmpegFunctions& Ffmpeg() {
    LoadedFfmpeg& loaded = TheFfmpeg();
    assert(loaded.result && *loaded.result && "FFmpeg's functions are used before OpenFfmpeg succeeded");
    return **loaded.result;
}

}  // namespace platform::video
