/*
 * Registers `levelText` as a field, so that a scene can supply the label.
 */
#include "shell/managers/TextManager.h"

#include "platform/core/reflection/FieldCodec.h"

namespace jelly {

void TextManager::Describe(platform::ClassBuilder<TextManager>& c) {
    c.Field("levelText", &TextManager::levelText);
}

}  // namespace jelly
