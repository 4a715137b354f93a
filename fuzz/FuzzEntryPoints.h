#pragma once
/// What the fuzz targets do with one input, shared with the test that replays the inputs that once crashed
/// (tests/fuzz/CrashCorpusTest.cpp). Each workspace owns a temporary folder for the files it writes and
/// removes it when it goes away; one workspace takes any number of inputs, one after another.
///
/// An input must never crash, hang or exhaust memory. Besides that each run checks what the game relies
/// on and says in `Outcome::broken` what did not hold.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace jelly::fuzzing {

struct Outcome {
    /// The file was taken (the scene loaded, the settings or the journal were usable as they were).
    bool accepted = false;
    /// The message of a refused file.
    std::string message;
    /// A promise the program broke on this input; empty when everything held.
    std::string broken;
};

/// A fresh folder under the system's temporary folder, removed with everything in it. Its name carries
/// the process id (`<prefix>-<pid>-XXXXXX`), so that a later process can tell whether its owner is gone.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Scenes: the input, cut at each zero byte, is a scene file followed by up to `kMaxTemplateFiles` asset
/// templates, written as Scenes/Fuzz.json and Templates/Fuzz1.json, Templates/Fuzz2.json, ... into a copy
/// of the project's asset folder, with every component of the game and the tutorial system registered.
/// The scene is loaded; a refused scene must leave no object alive, a loaded one must load again from
/// what the scene writer makes of it.
class SceneInputs {
public:
    static constexpr size_t kMaxTemplateFiles = 8;

    explicit SceneInputs(const std::filesystem::path& projectAssets);
    Outcome Run(std::string_view input);

private:
    ScratchFolder folder_;
    std::filesystem::path root_;
    size_t templatesWritten_ = 0;
};

/// Stored settings: the input is the settings file of a fresh data folder. The settings are opened, read
/// under the keys the game uses and changed; opened again, they must hold the changes.
class SettingsInputs {
public:
    SettingsInputs();
    Outcome Run(std::string_view input);

private:
    ScratchFolder folder_;
};

/// The report journal: the input is an existing journal. It is opened and one report appended; the old
/// bytes must be untouched and the new report must be a line of its own.
class JournalInputs {
public:
    JournalInputs();
    Outcome Run(std::string_view input);

private:
    ScratchFolder folder_;
};

/// Removes the scratch folders (`jelly-fuzz-*-<pid>-*` in the temporary folder) of processes that are
/// gone: those a fuzzing process left when it was killed or ended by a crash. Folders of living
/// processes, and any whose owner cannot be told, are left alone.
void RemoveScratchFoldersOfEndedProcesses();
/// Removes the scratch folders of this process that still exist; for the end of a process that never
/// destroys its workspace (a fuzz target's lives for the whole run).
void RemoveOwnScratchFolders();

/// Pictures: the input is a sprite's PNG file. A picture taken must hold four bytes for each of its pixels
/// and keep to the sprite's size limits.
class PictureInputs {
public:
    PictureInputs();
    Outcome Run(std::string_view input);

private:
    ScratchFolder folder_;
};

/// Sounds: the input is a WAV file. A sound taken must have a rate and channels the mixer can convert.
class SoundInputs {
public:
    SoundInputs();
    Outcome Run(std::string_view input);

private:
    ScratchFolder folder_;
};

/// Fonts: the input is a TrueType file, baked as the interface's font is. A font taken must lay out every
/// character it bakes inside its atlas.
class FontInputs {
public:
    Outcome Run(std::string_view input);
};

/// The inputs of `input` split at zero bytes, as SceneInputs writes them (at most 1 + kMaxTemplateFiles).
std::vector<std::string_view> SplitAtZeroBytes(std::string_view input, size_t maxParts);

}  // namespace jelly::fuzzing
