/*
 * Runs one set of checks against each kind of settings store, using only the StoredSettings
 * interface. The instantiation at the end pairs a name with a factory, and GoogleTest runs each
 * test once per pair. Each run gets a new fixture, whose SetUp hands a fresh temporary directory
 * to the factory, so no test sees keys left by another.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "TempDirectory.h"
#include "platform/log/CaptureSink.h"
#include "platform/settings/FileSettings.h"
#include "platform/settings/MemorySettings.h"
#include "platform/settings/StoredSettings.h"

// Behaviour every stored settings store shares, checked against each kind of store.
namespace platform {
namespace {

using testing_support::TempDirectory;

struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<StoredSettings>(const std::filesystem::path&)> open;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// StoreKind; without it a failure would show the parameter as raw bytes.
void PrintTo(const StoreKind& c, std::ostream* out) {
    *out << c.name;
}

class StoredSettingsTest : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { settings_ = GetParam().open(directory_.Path()); }

    // Declared before settings_ because members are destroyed in reverse order: the store goes
    // first, then the directory it may have files in.
    TempDirectory directory_;
    std::unique_ptr<StoredSettings> settings_;
};

TEST_P(StoredSettingsTest, MissingKeysGiveTheDefaults) {
    EXPECT_FALSE(settings_->HasKey("coin"));
    EXPECT_EQ(settings_->GetInt("coin"), 0);
    EXPECT_EQ(settings_->GetInt("coin", 7), 7);
    EXPECT_EQ(settings_->GetString("name"), "");
    EXPECT_EQ(settings_->GetString("name", "guest"), "guest");
}

TEST_P(StoredSettingsTest, StoresIntegersAndStrings) {
    settings_->SetInt("coin", 5);
    settings_->SetInt("lowest", INT_MIN);
    settings_->SetInt("highest", INT_MAX);
    // Quotes, a newline, and a two-byte and a four-byte UTF-8 sequence must come back byte for
    // byte.
    settings_->SetString("name", "Jelly \"J\" \xC3\xA9\xF0\x9F\x8D\xAE\n");
    settings_->SetString("empty", "");

    EXPECT_EQ(settings_->GetInt("coin"), 5);
    EXPECT_EQ(settings_->GetInt("lowest"), INT_MIN);
    EXPECT_EQ(settings_->GetInt("highest"), INT_MAX);
    EXPECT_EQ(settings_->GetString("name"), "Jelly \"J\" \xC3\xA9\xF0\x9F\x8D\xAE\n");
    // A stored empty string counts as present, so the fallback below is not used.
    EXPECT_TRUE(settings_->HasKey("empty"));
    EXPECT_EQ(settings_->GetString("empty", "default"), "");

    settings_->SetInt("coin", 6);
    EXPECT_EQ(settings_->GetInt("coin"), 6);
}

TEST_P(StoredSettingsTest, IntegersAndStringsShareOneKeySpace) {
    settings_->SetInt("slot", 3);
    // Reading a key as the other type gives the fallback, with no conversion; below, the text "3"
    // is not parsed as a number either.
    EXPECT_EQ(settings_->GetString("slot", "none"), "none");

    settings_->SetString("slot", "3");
    EXPECT_EQ(settings_->GetInt("slot", -1), -1);
    EXPECT_EQ(settings_->GetString("slot"), "3");

    settings_->SetInt("slot", 4);
    EXPECT_EQ(settings_->GetString("slot", "none"), "none");
    EXPECT_EQ(settings_->GetInt("slot"), 4);
}

TEST_P(StoredSettingsTest, DeletesOneKeyOrAll) {
    settings_->SetInt("coin", 5);
    settings_->SetString("name", "abc");
    settings_->DeleteKey("coin");
    // Deleting an absent key is allowed and leaves the others alone.
    settings_->DeleteKey("never set");

    EXPECT_FALSE(settings_->HasKey("coin"));
    EXPECT_EQ(settings_->GetInt("coin", -1), -1);
    EXPECT_EQ(settings_->GetString("name"), "abc");

    settings_->SetInt("level", 2);
    settings_->DeleteAll();
    EXPECT_FALSE(settings_->HasKey("name"));
    EXPECT_FALSE(settings_->HasKey("level"));
}

TEST_P(StoredSettingsTest, RefusesTextThatIsNotUtf8) {
    ScopedLogCapture capture;
    settings_->SetString("name", "bad \xFF byte");
    settings_->SetInt("\xC0\xAF", 1);  // overlong encoding of '/'
    // UTF-8 forbids encoded surrogates, even though these bytes have the pattern of a three-byte
    // sequence.
    settings_->SetString("surrogate", "\xED\xA0\x80");

    EXPECT_FALSE(settings_->HasKey("name"));
    EXPECT_FALSE(settings_->HasKey("\xC0\xAF"));
    EXPECT_FALSE(settings_->HasKey("surrogate"));
    // One error for each refused write; the lookup with the malformed key above adds none.
    EXPECT_EQ(capture.Count(LogLevel::Error), 3u);

    settings_->SetString("name", "good");  // the store still works afterwards
    EXPECT_EQ(settings_->GetString("name"), "good");
}

// The last argument turns each name into the test's suffix, so names must be unique and purely
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Stores, StoredSettingsTest,
    testing::Values(StoreKind{"Memory",
                              [](const std::filesystem::path&) -> std::unique_ptr<StoredSettings> {
                                  return std::make_unique<MemorySettings>();
                              }},
                    StoreKind{"File",
                              [](const std::filesystem::path& directory) -> std::unique_ptr<StoredSettings> {
                                  return FileSettings::Open(directory);
                              }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
