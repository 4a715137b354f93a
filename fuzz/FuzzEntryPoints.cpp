/*
 * Feeds raw bytes to the program's readers of scenes, settings, journals, pictures, sounds and
 * fonts, and checks what they make of them. Except for fonts, which are read from memory, a
 * workspace writes the input into its scratch folder, calls the reader on it and fills an Outcome.
 * The same folder serves many runs, so a run first overwrites or removes what an earlier one left.
 * Scratch folders carry the process id in their names and are listed in memory, so they can be
 * removed by their owner, at the end of the process or by a later process.
 */
#include "FuzzEntryPoints.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "platform/audio/AudioClip.h"
#include "platform/core/objects/Handle.h"
#include "platform/core/objects/Scene.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/SceneWriter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Sprite.h"
#include "platform/json/JsonReader.h"
#include "platform/log/Log.h"
#include "platform/log/LogSink.h"
#include "platform/services/EventJournal.h"
#include "platform/settings/FileSettings.h"
#include "puzzle/PuzzleComponents.h"
#include "tutorial/TutorialComponents.h"

namespace jelly::fuzzing {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Truncating keeps the tail of a longer earlier input out of this one. A failed open also leaves
// the stream in a failed state, so the one check after the write covers both.
void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("could not write " + file.string());
}

// A file that cannot be opened reads as empty, which JournalInputs::Run then reports as broken.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Empties `folder`, keeping the folder itself.
void Empty(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

/// Keeps the first warning or error written while it is installed.
class FirstComplaint final : public platform::LogSink {
public:
    // The log is given this object's address, so the object must stay where it is until the
    // destructor takes it back; hence no copies.
    FirstComplaint() { platform::Log::AddSink(this); }
    ~FirstComplaint() override { platform::Log::RemoveSink(this); }
    FirstComplaint(const FirstComplaint&) = delete;
    FirstComplaint& operator=(const FirstComplaint&) = delete;
    void Write(const platform::LogLine& line) override {
        // Later complaints are dropped. An empty text means that nothing worse than Info was
        // written, which SettingsInputs::Run takes as acceptance.
        if (line.level != platform::LogLevel::Info && text_.empty()) text_ = line.text;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace

namespace {

// The prefixes of the workspaces below all begin with this mark. A folder made with another prefix
// would not be recognised by ScratchOwner and would stay behind after a crash.
constexpr std::string_view kScratchMark = "jelly-fuzz-";

/// The scratch folders of this process that exist now.
std::vector<fs::path>& OwnScratchFolders() {
    // Made on first use and shared by all workspaces of the process. There is no lock, so
    // workspaces must not be made or destroyed on several threads at once.
    static std::vector<fs::path> folders;
    return folders;
}

/// The process id in a scratch folder's name (`jelly-fuzz-<what>-<pid>-XXXXXX`), or 0 when the name is
/// not one.
pid_t ScratchOwner(std::string_view name) {
    // For "jelly-fuzz-scene-4321-Ab12Cd" the last dash is at 21 with six characters after it, the
    // dash before it is at 16, and the four characters between them give 4321.
    if (!name.starts_with(kScratchMark)) return 0;
    // The id is the last but one part; the last is mkdtemp's six characters.
    const size_t lastDash = name.rfind('-');
    if (lastDash == std::string_view::npos || name.size() - lastDash - 1 != 6) return 0;
    const size_t idDash = name.rfind('-', lastDash - 1);
    // The dash before the id must lie behind the mark: "jelly-fuzz-4321-Ab12Cd" has it at 10,
    // inside the mark's 11 characters, and is turned down for want of a middle part.
    if (idDash == std::string_view::npos || idDash < kScratchMark.size()) return 0;
    const std::string_view digits = name.substr(idDash + 1, lastDash - idDash - 1);
    // Nine digits give at most 999999999, which fits a 32-bit number, so the sum below cannot
    // overflow.
    if (digits.empty() || digits.size() > 9) return 0;
    long pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    // Zero is not a process here: kill(0, ...) would address the caller's own process group.
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view prefix) {
    std::string pattern =
        (fs::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-XXXXXX"))
            .string();
    // mkdtemp creates the folder and writes the six characters over the X's in `pattern` itself,
    // so the path can be taken only after the call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("could not create a temporary folder");
    path_ = pattern;
    OwnScratchFolders().push_back(path_);
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all does not throw on a file system error, which must not leave a
    // destructor. A folder that is already gone is no error.
    std::error_code ec;
    fs::remove_all(path_, ec);
    std::erase(OwnScratchFolders(), path_);
}

void RemoveScratchFoldersOfEndedProcesses() {
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    if (ec) return;
    // Gathered first and removed after the walk, since it is unspecified whether an iterator
    // notices changes made to its folder meanwhile.
    std::vector<fs::path> ended;
    for (fs::directory_iterator it(temporary, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = ScratchOwner(it->path().filename().string());
        // Skips names that are not scratch folders, and this process's own, which may be in use.
        if (owner == 0 || owner == ::getpid()) continue;
        // Only an owner the system says is gone: one that cannot be asked (another user's) may live.
        if (::kill(owner, 0) != 0 && errno == ESRCH) ended.push_back(it->path());
    }
    // A folder that cannot be removed does not stop the others from being tried.
    for (const fs::path& folder : ended) fs::remove_all(folder, ec);
}

// Workspaces still alive lose their folders here, so none of them may run another input
// afterwards.
void RemoveOwnScratchFolders() {
    std::error_code ec;
    for (const fs::path& folder : OwnScratchFolders()) fs::remove_all(folder, ec);
    OwnScratchFolders().clear();
}

// With maxParts 3, the bytes a 0 b 0 c 0 d give "a", "b" and "c 0 d": the last part keeps the zero
// bytes left over. There is at least one part, even for an empty input, so parts[0] can be used
// unchecked. The parts are views into `input` and must not outlive its bytes.
std::vector<std::string_view> SplitAtZeroBytes(std::string_view input, size_t maxParts) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < maxParts) {
        size_t cut = input.find('\0');
        if (cut == std::string_view::npos) break;
        parts.push_back(input.substr(0, cut));
        input.remove_prefix(cut + 1);
    }
    parts.push_back(input);
    return parts;
}

// ---- Scenes ----

SceneInputs::SceneInputs(const fs::path& projectAssets) : folder_("jelly-fuzz-scene") {
    RegisterPuzzleComponents();
    QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();
    root_ = folder_.Path() / "assets";
    // A copy, not a link: the asset store refuses files whose real place is outside its root.
    fs::copy(projectAssets, root_, fs::copy_options::recursive);
    // Does nothing when the copied project already has the folder; Run needs both to exist.
    fs::create_directories(root_ / "Scenes");
    fs::create_directories(root_ / "Templates");
}

// Writes the files, loads the scene, then sends an accepted scene through writer, text and loader
// once more. Only the first broken promise is kept, since later ones often follow from it.
Outcome SceneInputs::Run(std::string_view input) {
    const std::vector<std::string_view> parts = SplitAtZeroBytes(input, 1 + kMaxTemplateFiles);
    WriteFile(root_ / "Scenes" / "Fuzz.json", parts[0]);
    for (size_t i = 1; i < parts.size(); ++i)
        WriteFile(root_ / "Templates" / ("Fuzz" + std::to_string(i) + ".json"), parts[i]);
    // The templates of a longer input before this one must not be found by this one.
    for (size_t i = parts.size(); i <= templatesWritten_; ++i)
        fs::remove(root_ / "Templates" / ("Fuzz" + std::to_string(i) + ".json"));
    // After a run with three templates, one with a single template removes Fuzz2.json and
    // Fuzz3.json and stores 1 here.
    templatesWritten_ = parts.size() - 1;

    Outcome outcome;
    // The count covers the whole process, so what matters is the difference from here, not the
    // number itself.
    const uint32_t liveBefore = platform::HandleTable::LiveCount();
    {
        // The block destroys the loaded scene and then the store before the count at the end;
        // otherwise living objects would pass for left-over ones.
        platform::AssetStore assets(root_);
        auto loaded = platform::SceneLoader::LoadScene(assets, "Fuzz");
        if (!loaded) {
            outcome.message = loaded.error();
            if (outcome.message.empty()) outcome.broken = "the scene was refused without a message";
            // On this early return the store still exists, so it is emptied before counting what
            // the refused scene left.
            assets.Clear();
            // The difference is unsigned, so ending with fewer objects than at the start also
            // gives a number other than 0 and is reported.
            const uint32_t left = platform::HandleTable::LiveCount() - liveBefore;
            if (left != 0 && outcome.broken.empty())
                outcome.broken = "the refused scene left " + std::to_string(left) + " objects alive";
            return outcome;
        }
        outcome.accepted = true;
        // What the writer makes of a loaded scene loads again, and writes the same way.
        const json written = platform::SceneWriter::Write(**loaded);
        std::string text;
        // dump() throws on a string that is not valid UTF-8, and such bytes could come from the
        // input.
        try {
            text = written.dump();
        } catch (const json::exception& e) {
            outcome.broken = std::string("the written scene cannot be put into text: ") + e.what();
        }
        if (outcome.broken.empty()) {
            platform::JsonReadResult reread = platform::ReadJsonText(text);
            if (!reread.value) {
                outcome.broken = "the written scene does not read back: " + reread.error;
            } else {
                // Loads what was read back from the text, not `written` itself, so a value lost on
                // the way through text shows up.
                auto again = platform::SceneLoader::FromJson(*reread.value, "Fuzz.json as written", &assets);
                if (!again)
                    outcome.broken = "the written scene does not load back: " + again.error();
                else if (platform::SceneWriter::Write(**again) != written)
                    outcome.broken = "the written scene, loaded back, writes differently";
            }
        }
    }
    const uint32_t left = platform::HandleTable::LiveCount() - liveBefore;
    if (left != 0 && outcome.broken.empty())
        outcome.broken = "the loaded scene, thrown away, left " + std::to_string(left) + " objects alive";
    return outcome;
}

// ---- Stored settings ----

SettingsInputs::SettingsInputs() : folder_("jelly-fuzz-settings") {}

Outcome SettingsInputs::Run(std::string_view input) {
    const fs::path data = folder_.Path();
    Empty(data);
    WriteFile(data / platform::FileSettings::kFileName, input);

    Outcome outcome;
    // Kept outside the block, because they are compared after the first settings object is gone.
    int coin = 0;
    std::string name;
    {
        // Installed before the settings are opened, to catch what opening has to say.
        FirstComplaint complaint;
        auto settings = platform::FileSettings::Open(data);
        // Taken as it was when opening it had nothing to say.
        outcome.message = complaint.Text();
        outcome.accepted = outcome.message.empty();
        // The keys the game reads, each also read as the other kind.
        coin = settings->GetInt("coin");
        name = settings->GetString("name");
        (void)settings->GetString("coin");
        (void)settings->GetInt("name");
        (void)settings->GetInt("level", 1);
        // The largest int goes to 0, since adding 1 to it would overflow. The new value differs
        // from the one read, so a lost change can be noticed.
        coin = coin == std::numeric_limits<int>::max() ? 0 : coin + 1;
        // "ab" becomes "ab+"; from 64 characters on the name becomes "short", so it does not grow
        // without end.
        name = name.size() < 64 ? name + "+" : "short";
        settings->SetInt("coin", coin);
        settings->SetString("name", name);
        settings->DeleteKey("level");
    }
    // Opened only after the first object is destroyed, so this reads what that one left in the
    // file.
    auto reopened = platform::FileSettings::Open(data);
    if (reopened->GetInt("coin", -1) != coin || reopened->GetString("name") != name ||
        reopened->HasKey("level"))
        outcome.broken = "the settings, opened again, lost the changes: " +
                         ReadFile(data / platform::FileSettings::kFileName).substr(0, 200);
    return outcome;
}

// ---- The report journal ----

JournalInputs::JournalInputs() : folder_("jelly-fuzz-journal") {}

Outcome JournalInputs::Run(std::string_view input) {
    const fs::path data = folder_.Path();
    Empty(data);
    const fs::path file = data / "events.jsonl";
    WriteFile(file, input);

    Outcome outcome;
    {
        // The block closes the journal before the file is read back.
        platform::EventJournal journal(file);
        journal.Append("fuzz", "opened", {{"bytes", input.size()}});
    }
    const std::string after = ReadFile(file);
    // The whole lines already there are kept as they were; a last line cut off (by a crash or a full
    // disk) is taken away when the journal is opened, since nobody could read it.
    const size_t whole = input.rfind('\n') == std::string_view::npos ? 0 : input.rfind('\n') + 1;
    // For the input {"a":1}, a newline and a cut-off {"b", `whole` is 8: seven characters and the
    // newline. Those 8 bytes must stand unchanged at the start.
    if (after.size() < whole || std::string_view(after).substr(0, whole) != input.substr(0, whole)) {
        outcome.broken = "the whole reports already in the journal were changed";
        return outcome;
    }
    std::string_view added = std::string_view(after).substr(whole);
    // The first newline must also be the last byte, so two lines or an unfinished one are caught.
    if (added.empty() || added.back() != '\n' || added.find('\n') != added.size() - 1) {
        outcome.broken = "the new report is not one line of its own";
        return outcome;
    }
    // The journal's last line is the new report, whatever came before it.
    const size_t lastLine = after.rfind('\n', after.size() - 2);
    // A cut-off tail left in front of the new report would pass the check above, as the whole
    // still ends in a single newline, but it would not parse as the report here.
    const std::string line = after.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    platform::JsonReadResult report = platform::ReadJsonText(line);
    const bool isReport = report.value && report.value->is_object() && report.value->contains("event") &&
                          (*report.value)["event"] == "opened";
    if (!isReport) outcome.broken = "the journal's last line is not the new report: " + line.substr(0, 200);
    outcome.accepted = true;
    return outcome;
}

PictureInputs::PictureInputs() : folder_("jelly-fuzz-picture") {}

Outcome PictureInputs::Run(std::string_view input) {
    const fs::path file = folder_.Path() / "Picture.png";
    WriteFile(file, input);
    Outcome outcome;
    auto read = platform::AssetKind<platform::Sprite>::Read(file, "Sprites/Picture.png");
    if (!read) {
        outcome.message = read.error();
        return outcome;
    }
    const platform::Sprite& sprite = **read;
    outcome.accepted = true;
    // The product is taken in 64 bits, since two large sides could overflow an int. The sides are
    // checked first, so the size check below works with positive numbers.
    if (sprite.width < 1 || sprite.height < 1 || sprite.width > platform::kSpriteMaxSide ||
        sprite.height > platform::kSpriteMaxSide ||
        int64_t(sprite.width) * sprite.height > platform::kSpriteMaxPixels) {
        outcome.broken = "a sprite of " + std::to_string(sprite.width) + " x " +
                         std::to_string(sprite.height) + " pixels was taken";
    } else if (sprite.rgba.size() != size_t(sprite.width) * size_t(sprite.height) * 4) {
        outcome.broken = "the sprite holds " + std::to_string(sprite.rgba.size()) + " bytes for " +
                         std::to_string(sprite.width) + " x " + std::to_string(sprite.height) + " pixels";
    }
    return outcome;
}

SoundInputs::SoundInputs() : folder_("jelly-fuzz-sound") {}

Outcome SoundInputs::Run(std::string_view input) {
    // WAV only: the OGG Vorbis decoder is the system's stb_vorbis, which is not safe on hostile
    // streams (docs/topics/testing.md, "Fuzzing").
    const fs::path file = folder_.Path() / "Sound.wav";
    WriteFile(file, input);
    Outcome outcome;
    auto read = platform::AssetKind<platform::AudioClip>::Read(file, "Sounds/Sound.wav");
    if (!read) {
        outcome.message = read.error();
        return outcome;
    }
    const platform::AudioClip& clip = **read;
    outcome.accepted = true;
    // An empty answer means that the format can be played; any other text is the reason it cannot.
    if (std::string why = platform::UnplayableFormat(clip.sampleRate, clip.channels); !why.empty())
        outcome.broken = "a sound the mixer cannot convert was taken: " + why;
    return outcome;
}

// Needs no scratch folder, as the font is made from a copy of the bytes in memory.
Outcome FontInputs::Run(std::string_view input) {
    Outcome outcome;
    auto loaded =
        platform::Font::FromBytes(std::vector<unsigned char>(input.begin(), input.end()), "Fonts/Font.ttf");
    if (!loaded) {
        outcome.message = loaded.error();
        return outcome;
    }
    const platform::Font& font = **loaded;
    outcome.accepted = true;
    // The atlas has one byte for each pixel. Without that the glyph check below would mean little,
    // so the run ends here.
    if (font.AtlasPixels().size() != size_t(font.AtlasWidth()) * size_t(font.AtlasHeight())) {
        outcome.broken = "the atlas does not hold its size";
        return outcome;
    }
    // Every character it bakes, in UTF-8.
    std::string every;
    for (int c = 32; c < 256; ++c) {
        if (c < 0x80) {
            every += char(c);
        } else {
            // Two bytes are enough below 0x800. For 0xE9 the first is 0xC0 | 3 = 0xC3 and the
            // second 0x80 | 0x29 = 0xA9.
            every += char(0xC0 | (c >> 6));
            every += char(0x80 | (c & 0x3F));
        }
    }
    for (const platform::Font::Glyph& glyph : font.Layout(every, 40)) {
        // Written as a negated "all inside", so a coordinate that is not a number fails too: each
        // comparison with NaN is false.
        if (!(glyph.uvMin.x >= 0 && glyph.uvMax.x <= 1 && glyph.uvMin.y >= 0 && glyph.uvMax.y <= 1)) {
            outcome.broken = "a glyph lies outside the atlas";
            break;
        }
    }
    return outcome;
}

}  // namespace jelly::fuzzing
