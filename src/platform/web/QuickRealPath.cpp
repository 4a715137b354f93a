// `realpath` for the page, in place of the C library's (the page links with --wrap=realpath). The C
// library's asks emscripten's file system about every part of the path in turn (a `readlink` each,
// which fails for all but links), and each question is a call into JavaScript that looks the whole
// path up again: the asset store's checks of every file it opens made that most of a level's load.
// Here one look-up answers for a plain path (absolute, or from the working folder, with no ".." part
// and no link on the way), whose real path is itself with the "." parts and repeated slashes taken
// out. Every other path, and every failure, goes to the C library's as before.

#include <emscripten.h>

#include <climits>
#include <cstdlib>
#include <cstring>

// 1 with the real path of a plain path in `out`, 0 when the C library's must answer. (Left as written:
// clang-format would take JavaScript's === apart.)
// clang-format off
EM_JS(int, jelly_quick_realpath, (const char* path, char* out, int size), {
    try {
        var asked = UTF8ToString(path);
        var absolute = asked.charAt(0) === '/' ? asked : FS.cwd() + '/' + asked;
        var parts = absolute.split('/').filter(function(part) { return part.length > 0 && part !== '.'; });
        if (parts.indexOf('..') >= 0) return 0;
        var plain = '/' + parts.join('/');
        // Following every link on the way gives the same path only when there was none.
        if (FS.lookupPath(plain, { follow: true }).path !== plain) return 0;
        if (lengthBytesUTF8(plain) >= size) return 0;
        stringToUTF8(plain, out, size);
        return 1;
    } catch (error) {
        return 0;
    }
});
// clang-format on

extern "C" char* __real_realpath(const char* path, char* resolved);

extern "C" char* __wrap_realpath(const char* path, char* resolved) {
    // A trailing slash asks for a folder: the C library's checks that.
    if (path == nullptr || *path == '\0' || path[std::strlen(path) - 1] == '/')
        return __real_realpath(path, resolved);
    char found[PATH_MAX];
    if (jelly_quick_realpath(path, found, int(sizeof found)) == 0) return __real_realpath(path, resolved);
    if (resolved == nullptr) return strdup(found);
    std::strcpy(resolved, found);
    return resolved;
}
