// String tables: the language chosen from stored settings, the locale and the default; keys named by
// texts; the fallback to the default language with one warning; the keys a table lacks; screen texts
// and world texts that follow a change of language at once; and the game's own tables, which must all
// hold every key that any table or scene names, and the game scene's texts, whose words are all keyed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "../core/EngineFixture.h"
#include "platform/EngineComponents.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/StringTables.h"
#include "platform/log/CaptureSink.h"
#include "platform/render/WorldText.h"
#include "platform/settings/MemorySettings.h"
#include "platform/ui/LanguageSwitch.h"
#include "platform/ui/ScreenText.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A folder of tables under the test's temporary directory, removed at the end.
class TableFolder {
public:
    // Names the folder after the running test and the process, so tests run side by side in
    // several processes do not share files. It needs a running test: outside one,
    // current_test_info returns null. Two folders in one test would get the same path, and the
    // second would wipe the first.
    TableFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / ("strings-" + std::string(test->test_suite_name()) + "-" +
                                               test->name() + "-" + std::to_string(::getpid()));
        // Clears what a crashed run with the same process id may have left behind.
        fs::remove_all(folder_);
        // Names of parameterised and typed tests contain slashes, as in Cases/LanguageChoice, so
        // the path can be several folders deep and all of them have to be made.
        fs::create_directories(folder_);
    }
    ~TableFolder() { fs::remove_all(folder_); }
    // Stores the text unchecked, so tests can write broken tables too. The stream is a temporary
    // that closes at the end of the statement, so the file is complete when this returns.
    void Write(const std::string& language, const std::string& text) const {
        std::ofstream(folder_ / (language + ".json")) << text;
    }
    const fs::path& Path() const { return folder_; }

private:
    fs::path folder_;
};

/// Sets an environment variable for the test's length, putting back what was there.
class ScopedEnv {
public:
    // An empty optional removes the variable, which is not the same as setting it to an empty
    // text. The old value is copied before the change, since the pointer from getenv need not
    // survive setenv.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Kept as a pointer and read again in the destructor, so it must outlive this object; the
    // tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct ChoiceCase {
    const char* name;
    const char* stored;  // the stored setting, or null
    const char* lang;    // LANG, or null
    const char* expected;
};

class LanguageChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Choose passes over a language that has no table at each step. In StoredWithoutTableFallsToLocale
// the stored fr has no file, so LANG decides, and de_DE gives de.
TEST_P(LanguageChoice, StoredThenLocaleThenDefault) {
    const ChoiceCase& c = GetParam();
    TableFolder folder;
    folder.Write("en", R"({"hi": "Hello"})");
    folder.Write("de", R"({"hi": "Hallo"})");
    // These variables come before LANG in the usual order of locale lookup, so one set on the
    // machine that runs the tests could decide in its place.
    ScopedEnv language("LANGUAGE", std::nullopt), all("LC_ALL", std::nullopt),
        messages("LC_MESSAGES", std::nullopt);
    ScopedEnv lang("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
    MemorySettings settings;
    if (c.stored) settings.SetString(StringTables::kSettingsKey, c.stored);
    StringTables tables(folder.Path());
    tables.Choose(settings);
    EXPECT_EQ(tables.Language(), c.expected);
}

// The language part of a locale is enough to find a table: de_AT.UTF-8 leads to de.json. C.UTF-8
// and fr_FR.UTF-8 match no table here and end at the default, en.
INSTANTIATE_TEST_SUITE_P(Cases, LanguageChoice,
                         ::testing::Values(ChoiceCase{"StoredWins", "de", "en_GB.UTF-8", "de"},
                                           ChoiceCase{"LocaleWhenNoneStored", nullptr, "de_AT.UTF-8", "de"},
                                           ChoiceCase{"StoredWithoutTableFallsToLocale", "fr", "de_DE", "de"},
                                           ChoiceCase{"LocaleWithoutTable", nullptr, "fr_FR.UTF-8", "en"},
                                           ChoiceCase{"PosixLocale", nullptr, "C.UTF-8", "en"},
                                           ChoiceCase{"Nothing", nullptr, nullptr, "en"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    const char* text;
    // Empty when the text names no key and is to be shown as words.
    const char* key;
    const char* resolved;  // with tables {"a.b": "Words"}
};

class TextKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TextKeys, AreNamedByAnAtSign) {
    const KeyCase& c = GetParam();
    TableFolder folder;
    folder.Write("en", R"({"a.b": "Words"})");
    StringTables tables(folder.Path());
    EXPECT_EQ(StringTables::KeyOf(c.text), c.key);
    EXPECT_EQ(tables.Resolve(c.text), c.resolved);
}

// A key has to follow the sign directly, else the text is shown whole, as with "@ home" and
// "@|Other". Doubling the sign escapes it: "@@a.b" loses one sign and is not looked up. Words
// after a bar are a fallback for a key that no table has, so "@a.b|Other" gives "Words" and
// "@x.y|Other" gives "Other".
INSTANTIATE_TEST_SUITE_P(Cases, TextKeys,
                         ::testing::Values(KeyCase{"Key", "@a.b", "a.b", "Words"},
                                           KeyCase{"OwnWords", "Hello there", "", "Hello there"},
                                           KeyCase{"DoubledAtIsOneAt", "@@a.b", "", "@a.b"},
                                           KeyCase{"AtWithSpaceIsWords", "@ home", "", "@ home"},
                                           KeyCase{"AtAlone", "@", "", "@"},
                                           KeyCase{"KeyWithWords", "@a.b|Other", "a.b", "Words"},
                                           KeyCase{"UnknownKeyWithWords", "@x.y|Other", "x.y", "Other"},
                                           KeyCase{"BarWithoutKey", "@|Other", "", "@|Other"},
                                           KeyCase{"Empty", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four lookups must leave two warnings: "hi" is in the German table, "bye" is asked for twice but
// warned about once, and "nowhere" is in neither table.
TEST(StringTables, AMissingKeyFallsBackToTheDefaultWithOneWarningNamingKeyAndFile) {
    TableFolder folder;
    folder.Write("en", R"({"hi": "Hello", "bye": "Goodbye"})");
    folder.Write("de", R"({"hi": "Hallo"})");
    ScopedLogCapture log;
    StringTables tables(folder.Path());
    ASSERT_TRUE(tables.Use("de"));
    EXPECT_EQ(tables.Lookup("hi"), "Hallo");
    EXPECT_EQ(tables.Lookup("bye"), "Goodbye");
    EXPECT_EQ(tables.Lookup("bye"), "Goodbye");
    EXPECT_EQ(tables.Lookup("nowhere"), "nowhere") << "a key no table has shows as itself";
    std::vector<std::string> warnings;
    for (const LogLine& line : log.Lines()) warnings.push_back(line.text);
    ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
    EXPECT_THAT(warnings[0], ::testing::HasSubstr("\"bye\""));
    EXPECT_THAT(warnings[0], ::testing::HasSubstr((folder.Path() / "de.json").string()));
    EXPECT_THAT(warnings[1], ::testing::HasSubstr("\"nowhere\""));
}

TEST(StringTables, UseRefusesALanguageWithoutATableAndKeepsTheChoice) {
    TableFolder folder;
    folder.Write("en", R"({"hi": "Hello"})");
    folder.Write("de", R"({"hi": "Hallo"})");
    // The file name is no language code, so Languages must pass over it although its content is a
    // well-formed table.
    folder.Write("not a language", R"({"hi": "x"})");
    MemorySettings settings;
    StringTables tables(folder.Path());
    EXPECT_THAT(tables.Languages(), ElementsAre("de", "en"));
    EXPECT_FALSE(tables.Use("fr", &settings));
    EXPECT_EQ(tables.Language(), "en");
    EXPECT_TRUE(tables.Use("de", &settings));
    EXPECT_EQ(settings.GetString(StringTables::kSettingsKey), "de");
}

struct MissingCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    // The keys each table lacks, by language. A table that lacks none has no entry, so complete
    // tables give an empty map.
    std::map<std::string, std::vector<std::string>> missing;
};

class MissingKeys : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingKeys, AreListedByTable) {
    const MissingCase& c = GetParam();
    TableFolder folder;
    for (const auto& [language, text] : c.files) folder.Write(language, text);
    EXPECT_EQ(StringTables::MissingKeys(folder.Path()), c.missing);
}

// Each table is held against the keys of all tables together. In OneEachWay these are a, b and c,
// so de lacks b and en lacks c. A table that cannot be used counts as having no keys: its list
// starts with the reason in brackets and goes on with the keys found elsewhere. One value that is
// no text, such as 3, is enough for that.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingKeys,
    ::testing::Values(
        MissingCase{"None", {{"en", R"({"a": "A", "b": "B"})"}, {"de", R"({"a": "Ä", "b": "B"})"}}, {}},
        MissingCase{"OneEachWay",
                    {{"en", R"({"a": "A", "b": "B"})"}, {"de", R"({"a": "Ä", "c": "C"})"}},
                    {{"de", {"b"}}, {"en", {"c"}}}},
        MissingCase{"Unreadable",
                    {{"en", R"({"a": "A"})"}, {"de", R"({"a": )"}},
                    {{"de", {"(unreadable: is no JSON)", "a"}}}},
        MissingCase{"NotText",
                    {{"en", R"({"a": "A"})"}, {"de", R"({"a": 3})"}},
                    {{"de", {"(unreadable: gives \"a\" no text)", "a"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Screen texts and world texts -----------------------------------------------------------------

/// The name scene data gives each kind of text.
template <class T>
constexpr const char* kTypeName = nullptr;
// Must be the type name by which scene data knows the component. A further kind of text needs its
// own specialisation, since the general value is null and both Load and GetName build strings from
// it.
template <>
constexpr const char* kTypeName<ScreenText> = "ScreenText";
template <>
constexpr const char* kTypeName<WorldText> = "WorldText";

template <class T>
class LocalisedTexts : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the folder exists before the engine and
    // is removed after the engine is gone. The tables are written before StringTables is made from
    // the folder.
    LocalisedTexts() : engine(Options()) {
        folder.Write("en", R"({"title": "Welcome", "go": "Next", "level": "Level {n} of {n}"})");
        folder.Write("de", R"({"title": "Willkommen", "go": "Weiter", "level": "Stufe {n} von {n}"})");
        tables = &engine.AddSystem(std::make_unique<StringTables>(folder.Path()));
    }
    // Static, so it can run while the fixture's members are still being built. Component types are
    // registered here because the loader looks them up by name. A fresh MemorySettings for each
    // engine keeps a language stored by one test away from the next.
    static EngineOptions Options() {
        RegisterEngineComponents();
        EngineOptions options = test::FixedStepOptions();
        options.settings = std::make_unique<MemorySettings>();
        return options;
    }
    /// Loads objects with texts of the suite's kind, as scene data gives them: name, text, switched on.
    void Load(const std::vector<std::tuple<std::string, std::string, bool>>& texts) {
        nlohmann::json objects = nlohmann::json::array();
        for (const auto& [name, text, on] : texts) {
            // The extra pair of braces makes "components" an array that holds one object; without
            // it the value would be the component object itself.
            objects.push_back(
                {{"name", name}, {"active", on}, {"components", {{{"type", kTypeName<T>}, {"Text", text}}}}});
        }
        auto loaded = SceneLoader::FromJson({{"format", 1}, {"objects", objects}}, "texts.json", nullptr);
        // Returns from Load alone, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as
        // well.
        ASSERT_TRUE(loaded) << loaded.error();
        engine.GetScene().Adopt(**loaded);
    }
    // The name must belong to an object in the live scene that bears a text of the suite's kind:
    // neither lookup is checked for null.
    T& Text(const std::string& name) { return *engine.GetScene().FindByName(name)->template Find<T>(); }

    TableFolder folder;
    Engine engine;
    StringTables* tables = nullptr;
};

using TextKinds = ::testing::Types<ScreenText, WorldText>;
class TextKindNames {
public:
    template <class T>
    static std::string GetName(int) {
        return kTypeName<T>;
    }
};
TYPED_TEST_SUITE(LocalisedTexts, TextKinds, TextKindNames);

TYPED_TEST(LocalisedTexts, EveryTextThatNamesAKeyChangesAtOnceWithTheLanguage) {
    // Texts as scene data leaves them (the key in Text) are looked up when they are set up.
    ASSERT_NO_FATAL_FAILURE(
        this->Load({{"Title", "@title", true}, {"Hidden", "@go", false}, {"Plain", "Score 12", true}}));
    TypeParam& title = this->Text("Title");
    TypeParam& hidden = this->Text("Hidden");
    TypeParam& plain = this->Text("Plain");
    this->engine.RunFrame();
    EXPECT_EQ(title.GetText(), "Welcome");
    EXPECT_EQ(plain.GetText(), "Score 12");

    SceneObject& switcher = this->engine.CreateObject("Switch");
    // No frame runs between this call and the checks, so the texts have to change inside Use
    // itself and not at the next frame.
    switcher.AddComponent<LanguageSwitch>()->Use("de");
    EXPECT_EQ(title.GetText(), "Willkommen");
    EXPECT_EQ(hidden.GetText(), "Weiter") << "switched-off texts too, ready for when they show";
    EXPECT_EQ(plain.GetText(), "Score 12");
    EXPECT_EQ(this->engine.GetSettings().GetString(StringTables::kSettingsKey), "de");

    // A text written with its own words no longer follows its old key.
    title.SetText("Level 3");
    // With two tables Next goes back and forth: from de to en here, and to de again at the end.
    switcher.Find<LanguageSwitch>()->Next();
    EXPECT_EQ(this->tables->Language(), "en");
    EXPECT_EQ(title.GetText(), "Level 3");
    EXPECT_EQ(hidden.GetText(), "Next");
    // And one written with a key does.
    title.SetText("@title");
    EXPECT_EQ(title.GetText(), "Welcome");
    EXPECT_EQ(title.GetKey(), "title");
    switcher.Find<LanguageSwitch>()->Next();
    EXPECT_EQ(title.GetText(), "Willkommen");
}

TYPED_TEST(LocalisedTexts, WithoutStringTablesAKeyShowsItsOwnWords) {
    // Has the same options as the fixture's engine but is given no StringTables, so a text finds
    // none to ask and must work out its words alone.
    Engine bare(this->Options());
    SceneObject& object = bare.CreateObject("Title");
    auto* text = object.template AddComponent<TypeParam>();
    text->SetText("@title|Hello");
    EXPECT_EQ(text->GetText(), "Hello");
    text->SetText("@title");
    EXPECT_EQ(text->GetText(), "title");
    text->SetText("@@mention");
    EXPECT_EQ(text->GetText(), "@mention");
    text->SetText("Plain words");
    EXPECT_EQ(text->GetText(), "Plain words");
}

// A text with a number in its words keeps the number across a change of language, until it is given
// words of its own.
using NumberedTexts = LocalisedTexts<ScreenText>;
TEST_F(NumberedTexts, KeepTheirNumberAcrossAChangeOfLanguage) {
    ASSERT_NO_FATAL_FAILURE(Load({{"Level", "", true}}));
    ScreenText& level = Text("Level");
    // The table has the key, so its words win over those after the bar, and both {n} in "Level {n}
    // of {n}" take the number. The text must keep the key and the 7, not just the finished words,
    // or the change to German could not give "Stufe 7 von 7".
    level.SetWords("@level|Level {n}", 7);
    EXPECT_EQ(level.GetText(), "Level 7 of 7");
    SceneObject& switcher = engine.CreateObject("Switch");
    switcher.AddComponent<LanguageSwitch>()->Use("de");
    EXPECT_EQ(level.GetText(), "Stufe 7 von 7");
    level.SetText("@go");
    switcher.Find<LanguageSwitch>()->Use("en");
    EXPECT_EQ(level.GetText(), "Next") << "the number went with the words it was given for";
    level.SetWords("@nowhere|Round {n}", 3);
    EXPECT_EQ(level.GetText(), "Round 3") << "a key no table has shows its own words, numbered";
}

// --- The game's own tables ----------------------------------------------------------------------

TEST(StringTablesAssets, EveryTableHoldsEveryKey) {
    const fs::path folder = fs::path(JELLY_ASSETS_DIR) / "Strings";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    const auto missing = StringTables::MissingKeys(folder);
    std::string listed;
    for (const auto& [language, keys] : missing) {
        listed += "\n  " + (folder / (language + ".json")).string() + " lacks:";
        for (const std::string& key : keys) listed += " " + key;
    }
    EXPECT_TRUE(missing.empty()) << "string tables lack keys:" << listed;
    StringTables tables(folder);
    // With a single table nothing could be missing, and the check above would pass without
    // comparing anything.
    EXPECT_GE(tables.Languages().size(), 2u) << "English and one more language ship";
}

/// Calls `visit` with every text in `json`.
void ForEachText(const nlohmann::json& json, const std::function<void(const std::string&)>& visit) {
    // Goes down through arrays and objects. Iterating over an object gives its values, so member
    // names are not visited.
    if (json.is_structured()) {
        for (const nlohmann::json& value : json) ForEachText(value, visit);
    } else if (json.is_string()) {
        visit(json.get<std::string>());
    }
}

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    // The last argument turns exceptions off: text that cannot be parsed gives a discarded value,
    // which is neither object nor array nor string. Tests that need the content therefore check
    // is_object first.
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(StringTablesAssets, EveryKeyTheAssetsNameIsInTheDefaultTable) {
    const fs::path assets = fs::path(JELLY_ASSETS_DIR);
    StringTables tables(assets / "Strings");
    const auto english = ReadJson(tables.FileOf(tables.DefaultLanguage()));
    ASSERT_TRUE(english.is_object());
    std::vector<std::string> unknown;
    size_t named = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        // The tables are left out because their texts are the words themselves, not uses of keys.
        if (entry.path().extension() != ".json" || entry.path().parent_path() == assets / "Strings") continue;
        const nlohmann::json json = ReadJson(entry.path());
        ForEachText(json, [&](const std::string& text) {
            const std::string key(StringTables::KeyOf(text));
            if (key.empty()) return;
            ++named;
            if (!english.contains(key)) unknown.push_back(entry.path().filename().string() + ": " + text);
        });
    }
    // Guards against a pass over nothing, as when no file was found or no text in them names a
    // key.
    EXPECT_GT(named, 0u) << "the scenes name keys";
    EXPECT_THAT(unknown, IsEmpty()) << "keys no table has, shown in every language as the scene's words";
}

TEST(StringTablesAssets, EveryTextOfTheGameSceneWithWordsNamesAKey) {
    // Screen texts and world texts alike: a text with small letters in it is words, which the player
    // reads in the chosen language; figures and signs ("$0", "+10", the pause sign "II") are the same in
    // every one.
    const nlohmann::json scene = ReadJson(fs::path(JELLY_ASSETS_DIR) / "Scenes" / "Game.json");
    ASSERT_TRUE(scene.is_object());
    std::vector<std::string> unkeyed;
    // A std::function captured by reference lets the lambda call itself for the children of an
    // object.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
        for (const nlohmann::json& component : object.value("components", nlohmann::json::array())) {
            const std::string type = component.value("type", "");
            if (type != "ScreenText" && type != "WorldText") continue;
            const std::string text = component.value("Text", "");
            // The letters are taken as unsigned char because islower is undefined for the negative
            // values that plain char can give beyond ASCII. "Level 3" counts as words; "$0" and
            // "II" do not.
            const bool words =
                std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::islower(c); });
            if (words && StringTables::KeyOf(text).empty())
                unkeyed.push_back(object.value("name", "?") + " (" + type + "): " + text);
        }
        for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) walk(child);
    };
    for (const nlohmann::json& object : scene.value("objects", nlohmann::json::array())) walk(object);
    EXPECT_THAT(unkeyed, IsEmpty());
}

}  // namespace
}  // namespace platform
