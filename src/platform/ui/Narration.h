#pragma once
/// Where the texts of each step of a tutorial go to be read aloud: the program sets a narrator (the
/// terminal with --narrate, the page's live region in the browser); without one, nothing is narrated.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Sets the narrator, or none with an empty function.
void SetNarrator(std::function<void(const std::string&)> narrator);
bool HasNarrator();
/// Hands `text` to the narrator, if there is one and the text is not empty.
void Narrate(std::string_view text);

}  // namespace platform
