#pragma once
/// FFmpeg's libraries, opened when the first clip is opened rather than when the program starts: a
/// program that never plays a clip never pays for loading them, and a system without them still runs
/// everything but the clips. Each function the video folder calls is looked up once into a table; the
/// prototypes come from FFmpeg's own headers, and the libraries opened are the ones of the major
/// versions those headers describe. Only the folder's own .cpp files include this.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <string>

#include "platform/core/reflection/Result.h"

namespace platform::video {

/// Every FFmpeg function the video folder calls; one used without a line here is not in the table.
#define JELLY_FFMPEG_FUNCTIONS(X)    \
    X(av_log_set_level)              \
    X(av_strerror)                   \
    X(av_rescale_q)                  \
    X(av_frame_alloc)                \
    X(av_frame_free)                 \
    X(av_frame_unref)                \
    X(sws_getCachedContext)          \
    X(sws_scale)                     \
    X(sws_freeContext)               \
    X(av_packet_alloc)               \
    X(av_packet_free)                \
    X(av_packet_unref)               \
    X(avcodec_descriptor_get)        \
    X(avcodec_alloc_context3)        \
    X(avcodec_free_context)          \
    X(avcodec_parameters_to_context) \
    X(avcodec_open2)                 \
    X(avcodec_send_packet)           \
    X(avcodec_receive_frame)         \
    X(avcodec_flush_buffers)         \
    X(avformat_alloc_context)        \
    X(avformat_free_context)         \
    X(avformat_open_input)           \
    X(avformat_close_input)          \
    X(avformat_find_stream_info)     \
    X(av_find_best_stream)           \
    X(av_read_frame)                 \
    X(av_seek_frame)                 \
    X(avformat_seek_file)            \
    X(av_dict_set_int)               \
    X(av_dict_free)

/// FFmpeg's functions, as the video folder calls them: `Ffmpeg().av_frame_alloc()`.
struct FfmpegFunctions {
#define JELLY_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
    JELLY_FFMPEG_FUNCTIONS(JELLY_FFMPEG_MEMBER)
#undef JELLY_FFMPEG_MEMBER
};

/// The shared libraries to open, in the order they are opened: libavutil, libswscale, libavcodec,
/// libavformat (each one's file name, searched for as the system's loader searches).
using FfmpegLibraryNames = std::array<std::string, 4>;

/// The names of the libraries whose major versions this program was built against
/// ("libavformat.so.59"...).
const FfmpegLibraryNames& BuiltFfmpegLibraries();

/// Opens `names` and looks every function up. A library or a function that is missing is a failure,
/// a sentence that says that video clips cannot be played and names what is missing. The libraries
/// stay open for the rest of the program.
Result<FfmpegFunctions> LoadFfmpeg(const FfmpegLibraryNames& names);

/// The libraries of `BuiltFfmpegLibraries()`, opened on the first call (on whichever thread) and kept;
/// a failure is kept too and given again on every call.
Result<const FfmpegFunctions*> OpenFfmpeg();

/// The table of functions; only valid once `OpenFfmpeg()` has succeeded.
const FfmpegFunctions& Ffmpeg();

}  // namespace platform::video
