/*
 * Numbers the jelly colours from 0 without gaps and pairs each value with its text name, through a
 * specialisation of the platform's enum-name template.
 */
#pragma once
/// The 24 jelly colours. Colours are only compared for equality; the number indexes the colour tables
/// of `VisualManager`.

#include <array>
#include <cstdint>
#include <utility>

#include "platform/core/reflection/ClassRegistry.h"

namespace jelly {

enum class JellyColor : int32_t {
    Default = 0,
    White = 1,
    // `Jelly::SeenColour` also returns this for a jelly whose colour is hidden, so a gray result
    // there need not mean a gray jelly.
    Gray = 2,
    Black = 3,
    Blue = 4,
    Red = 5,
    Green = 6,
    Yellow = 7,
    Orange = 8,
    Purple = 9,
    Blue1 = 10,
    Red1 = 11,
    Green1 = 12,
    Yellow1 = 13,
    Orange1 = 14,
    Purple1 = 15,
    Brown = 16,
    Brown1 = 17,
    Blue2 = 18,
    Purple2 = 19,
    Pink = 20,
    Pink1 = 21,
    Cyan = 22,
    SeaGreen = 23,
};

// One past the last value (`SeaGreen`, 23, gives 24); a colour added at the end must raise it.
inline constexpr int kJellyColorCount = 24;

}  // namespace jelly

template <>
struct platform::EnumNames<jelly::JellyColor> {
    using E = jelly::JellyColor;
    // The size is written out: raised to 25 without a new row, the last pair would be `Default`
    // with a null name.
    static constexpr std::array<std::pair<E, const char*>, 24> values = {{
        {E::Default, "Default"}, {E::White, "White"},     {E::Gray, "Gray"},       {E::Black, "Black"},
        {E::Blue, "Blue"},       {E::Red, "Red"},         {E::Green, "Green"},     {E::Yellow, "Yellow"},
        {E::Orange, "Orange"},   {E::Purple, "Purple"},   {E::Blue1, "Blue1"},     {E::Red1, "Red1"},
        {E::Green1, "Green1"},   {E::Yellow1, "Yellow1"}, {E::Orange1, "Orange1"}, {E::Purple1, "Purple1"},
        {E::Brown, "Brown"},     {E::Brown1, "Brown1"},   {E::Blue2, "Blue2"},     {E::Purple2, "Purple2"},
        {E::Pink, "Pink"},       {E::Pink1, "Pink1"},     {E::Cyan, "Cyan"},       {E::SeaGreen, "SeaGreen"},
    }};
};
