// A library under the file name of FFmpeg's demuxer library that holds none of its functions: put first
// on the loader's path, it stands for a system whose FFmpeg is missing or broken (tests/e2e/video.sh).
extern "C" int jelly_ffmpeg_stand_in() {
    return 0;
}
