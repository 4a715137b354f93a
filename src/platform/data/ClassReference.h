#pragma once
/// The reference of the component classes in Markdown, written from their descriptions: for each class
/// its line of meaning, its fields (type, default, least value), operations and scene events; then the
/// records and enumerations its fields use (names and numbers). A program names the sections and the
/// classes in each; `tools/class-reference` writes the one kept in docs/.

#include <string>
#include <vector>

#include "platform/core/reflection/ClassRegistry.h"

namespace platform {

struct ReferenceSection {
    std::string title;
    /// A paragraph under the title; may be empty.
    std::string intro;
    /// The classes of the section, by their names in scene data, in the order they are written.
    std::vector<const ClassInfo*> classes;
};

/// The Markdown reference of `sections`, headed by `title` and `preface`.
std::string WriteClassReference(const std::string& title, const std::string& preface,
                                const std::vector<ReferenceSection>& sections);

}  // namespace platform
