#pragma once
/// A line of text standing in the world at its object's placement, facing the camera's way.

#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class WorldText : public Component {
public:
    std::string Text;
    /// Height of a line in world units.
    float Size = 0.5f;
    Color TextColor{1, 1, 1, 1};

    static void Describe(ClassBuilder<WorldText>& c);

    const std::string& GetText() const { return Text; }
    void SetText(std::string text) { Text = std::move(text); }
};

}  // namespace platform
