/*
 * Checks which data directory is chosen for each combination of XDG_DATA_HOME and HOME. Each case
 * sets or clears both variables through scoped guards, asks for the default directory and for
 * another program's, and the guards then put the old values back. The environment belongs to the
 * whole process, so the guards have to outlive both questions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "platform/settings/DataDirectory.h"

namespace platform {
namespace {

// Sets or clears an environment variable for one test and puts the old value back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may stop being valid when
        // the variable is changed.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Apply(value);
    }
    // If the variable was not set before, old_ is empty and the variable is removed again rather
    // than left as an empty string.
    ~ScopedEnvironment() { Apply(old_); }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

    // Only the pointer is kept, so the name has to outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct DirectoryCase {
    const char* name;
    std::optional<std::string> dataHome;  // XDG_DATA_HOME, or unset
    std::optional<std::string> home;      // HOME, or unset
    std::string expected;
};

void PrintTo(const DirectoryCase& c, std::ostream* out) {
    *out << c.name;
}

class DataDirectoryTest : public testing::TestWithParam<DirectoryCase> {};

TEST_P(DataDirectoryTest, FollowsTheEnvironment) {
    const DirectoryCase& c = GetParam();
    ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
    ScopedEnvironment home("HOME", c.home);

    EXPECT_EQ(DefaultDataDirectory(), std::filesystem::path(c.expected));
    // Another program's folder sits in the same place under its own name.
    std::string other = c.expected;
    // Replaces the first "jelly", so "./jelly-data" becomes "./jelly-samples-data". An expected
    // path without that word would make replace throw.
    other.replace(other.find("jelly"), 5, "jelly-samples");
    EXPECT_EQ(DefaultDataDirectory("jelly-samples"), std::filesystem::path(other));
}

// A relative or empty XDG_DATA_HOME counts as unset and HOME is used; a relative HOME is passed
// over too, which leaves the folder under the current directory.
INSTANTIATE_TEST_SUITE_P(
    Environments, DataDirectoryTest,
    testing::Values(DirectoryCase{"DataHomeSet", "/data", "/home/p", "/data/jelly"},
                    DirectoryCase{"DataHomeRelative", "data", "/home/p", "/home/p/.local/share/jelly"},
                    DirectoryCase{"DataHomeEmpty", "", "/home/p", "/home/p/.local/share/jelly"},
                    DirectoryCase{"OnlyHome", std::nullopt, "/home/p", "/home/p/.local/share/jelly"},
                    DirectoryCase{"HomeRelative", std::nullopt, "p", "./jelly-data"},
                    DirectoryCase{"NeitherSet", std::nullopt, std::nullopt, "./jelly-data"}),
    [](const testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
