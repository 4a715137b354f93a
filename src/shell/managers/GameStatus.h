/*
 * Defines the states that `GameManager` moves through, together with the text name of each for
 * reflection.
 */
#pragma once
/// The play state of a level attempt.

#include <array>
#include <cstdint>
#include <utility>

#include "platform/core/reflection/ClassRegistry.h"

namespace jelly {

// The numbers are written out so that inserting a state does not shift the others.
enum class GameStatus : int32_t { Null = 0, Playing = 1, Win = 2, Finish = 3, GameOver = 4, Pause = 5 };

}  // namespace jelly

// A new state needs a pair here and a larger array size; a state left out still compiles but has
// no name.
template <>
struct platform::EnumNames<jelly::GameStatus> {
    using E = jelly::GameStatus;
    static constexpr std::array<std::pair<E, const char*>, 6> values = {{{E::Null, "Null"},
                                                                         {E::Playing, "Playing"},
                                                                         {E::Win, "Win"},
                                                                         {E::Finish, "Finish"},
                                                                         {E::GameOver, "GameOver"},
                                                                         {E::Pause, "Pause"}}};
};
