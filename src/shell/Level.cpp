/*
 * Registers the level's centre reference and its empty generate operation with the class builder.
 */
#include "shell/Level.h"

#include "platform/core/reflection/FieldCodec.h"

namespace jelly {

void Level::Describe(platform::ClassBuilder<Level>& c) {
    c.Field("CenterPoint", &Level::CenterPoint).Operation("GenerateRandomLevel", &Level::GenerateRandomLevel);
}

}  // namespace jelly
