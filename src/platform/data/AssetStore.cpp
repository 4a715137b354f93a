#include "platform/data/AssetStore.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/core/engine/StopRequest.h"
#include "platform/core/objects/Scene.h"
#include "platform/data/SceneLoader.h"
#include "platform/json/JsonReader.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

/// Why `path` is not an acceptable asset path, or empty when it is.
std::string CheckAssetPath(std::string_view path) {
    if (path.empty()) return "an asset path must not be empty";
    if (path.front() == '/')
        return "an asset path is relative to the asset folder and must not start with '/'";
    size_t start = 0;
    // The bound includes path.size() so that a trailing '/' yields one last empty segment: for
    // "a/", start becomes 2, equal to the size, and the path is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) return "an asset path must not contain empty parts ('//' or a trailing '/')";
        if (segment == "." || segment == "..") return "an asset path must not contain '.' or '..' parts";
        start = end + 1;
    }
    for (char ch : path) {
        // Without the cast, bytes of non-ASCII UTF-8 text would be negative where char is signed,
        // and would count as control characters.
        if (static_cast<unsigned char>(ch) < 0x20 || ch == '\\' || ch == ':') {
            return "an asset path may not contain control characters, '\\' or ':'";
        }
    }
    return {};
}

}  // namespace

AssetStore::AssetStore(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    canonicalRoot_ = fs::weakly_canonical(fs::absolute(root_, ec), ec);
}

AssetStore::~AssetStore() = default;

std::string AssetStore::DisplayName(const fs::path& file) const {
    std::error_code ec;
    fs::path relative = fs::relative(file, fs::current_path(ec), ec);
    // A result beginning with ".." lies outside the working folder, so the path is then shown as
    // it was given.
    if (!ec && !relative.empty() && relative.native().rfind("..", 0) != 0) return relative.string();
    return file.string();
}

Result<fs::path> AssetStore::Resolve(std::string_view path, std::string_view extension) const {
    return Resolve(path, extension, nullptr);
}

Result<fs::path> AssetStore::Resolve(std::string_view path, std::string_view extension, bool* missing) const {
    // Cleared first, so that it ends up true only for a well-formed path inside the root that
    // names no regular file. Load relies on this to decide whether to try the next extension.
    if (missing != nullptr) *missing = false;
    std::string problem = CheckAssetPath(path);
    if (!problem.empty()) return Failure{"bad asset path \"" + std::string(path) + "\": " + problem};
    fs::path file = root_ / (std::string(path) + std::string(extension));
    std::error_code ec;
    // A symbolic link inside the asset folder must not lead out of it either.
    fs::path canonical = fs::weakly_canonical(fs::absolute(file, ec), ec);
    // Compares whole path components, not characters: a root "/data/assets" does not match
    // "/data/assets2/x.json", though the text is a prefix. The file is inside when every component
    // of the root was matched.
    auto [rootEnd, fileIt] =
        std::mismatch(canonicalRoot_.begin(), canonicalRoot_.end(), canonical.begin(), canonical.end());
    if (ec || rootEnd != canonicalRoot_.end()) {
        return Failure{"bad asset path \"" + std::string(path) + "\": it leads outside the asset folder " +
                       root_.string()};
    }
    if (!fs::is_regular_file(canonical, ec)) {
        if (missing != nullptr) *missing = true;
        return Failure{DisplayName(file) + ": missing asset \"" + std::string(path) + "\" (no such file)"};
    }
    return file;
}

Result<nlohmann::json> ReadJsonFile(const fs::path& file, const std::string& displayName) {
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return Failure{displayName + ": cannot be read"};
        // In pieces, so that a stop asked for from outside is honoured while a huge file is read too.
        constexpr size_t kPiece = size_t(1) << 20;
        // Room for the whole file and the byte that finds its end, up to a bound (past it, and for a file
        // that grows meanwhile, the text grows as it is read).
        constexpr uintmax_t kMostReserved = uintmax_t(256) << 20;
        std::error_code ec;
        const uintmax_t size = fs::file_size(file, ec);
        if (!ec) text.reserve(size_t(std::min(size, kMostReserved)) + 1);
        while (in) {
            if (IsStopRequested()) return Failure{displayName + ": stopped"};
            const size_t had = text.size();
            const size_t room = text.capacity() - had;
            const size_t piece = room > 0 ? std::min(room, kPiece) : kPiece;
            text.resize(had + piece);
            in.read(text.data() + had, std::streamsize(piece));
            text.resize(had + size_t(in.gcount()));
        }
        if (in.bad()) return Failure{displayName + ": cannot be read"};
    }
    JsonReadResult read = ReadJsonText(text, kMaxJsonDepth, IsStopRequested);
    if (read.stopped) return Failure{displayName + ": stopped"};
    if (!read.value) return Failure{displayName + ":" + read.error};
    return std::move(*read.value);
}

Result<nlohmann::json> AssetStore::ReadJson(std::string_view path) const {
    auto file = Resolve(path);
    if (!file) return Failure{file.error()};
    return ReadJsonFile(*file, DisplayName(*file));
}

Result<SceneObject*> AssetStore::LoadTemplate(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) {
        // The scene in templates_ owns this object, so callers get a borrowed pointer.
        return &it->second->GetRoots().front()->GetObject();
    }
    if (loading_.count(path) != 0) {
        return Failure{"the asset template \"" + std::string(path) + "\" contains a copy of itself"};
    }
    // A template that uses a template is read while the first one is: the nesting is a depth of calls.
    if (loading_.size() >= kMaxTemplateNesting) {
        return Failure{"the asset template \"" + std::string(path) + "\" is reached through more than " +
                       std::to_string(kMaxTemplateNesting) + " templates, each using the next"};
    }
    auto file = Resolve(path);
    if (!file) return Failure{file.error()};
    loading_.emplace(path);
    auto scene = SceneLoader::LoadTemplateFile(*this, *file, std::string(path));
    // Taken out before the result is checked; otherwise a failed load would leave the path behind,
    // and the next attempt would be reported as a template containing itself.
    loading_.erase(loading_.find(path));
    if (!scene) return Failure{scene.error()};
    SceneObject* root = &(*scene)->GetRoots().front()->GetObject();
    // Only a successful load is stored, so a failed one is read again at the next request. Moving
    // the unique_ptr does not move the scene, so root stays valid.
    templates_.emplace(std::string(path), std::move(*scene));
    return root;
}

Result<std::unique_ptr<Scene>> AssetStore::LoadScene(std::string_view name) {
    return SceneLoader::LoadScene(*this, name);
}

void AssetStore::Clear() {
    templates_.clear();
    // Pictures, sounds and the other typed assets too: a later load reads their files again.
    assets_.clear();
}

}  // namespace platform
