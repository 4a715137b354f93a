/*
 * Registers the text, its size with a lower bound of zero, and its colour as `Color`.
 */
#include "platform/render/WorldText.h"

#include "platform/core/FieldCodec.h"

namespace platform {

void WorldText::Describe(ClassBuilder<WorldText>& c) {
    c.Field("Text", &WorldText::Text).Field("Size", &WorldText::Size).AtLeast(0);
    c.Field("Color", &WorldText::TextColor);
}

}  // namespace platform
