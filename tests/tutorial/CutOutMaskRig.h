#pragma once
// A cut-out mask over a target button, with a second button it must shield, as the mask's tests build it.

#include <string>

#include "TutorialFixture.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {

/// A button with an image of `colour`; pressing it notes `note`.
inline json ButtonObject(const std::string& id, const std::string& name, json rect, const std::string& note,
                         json colour = {0.2, 0.4, 0.9, 1}) {
    json placement = {{"type", "RectTransform"}};
    placement.update(rect);
    return {{"id", id},
            {"name", name},
            {"components",
             {placement,
              {{"type", "ScreenImage"}, {"Color", std::move(colour)}},
              {{"type", "Button"}, {"OnClick", {Note(note)}}}}}};
}

/// A transparent blocker image, 5000 × 2500 (or turned, 2500 × 5000), placed by the module.
inline json BlockerObject(const std::string& name, bool upright) {
    return {{"id", name},
            {"name", name},
            {"components",
             {{{"type", "RectTransform"}, {"SizeDelta", upright ? json{2500, 5000} : json{5000, 2500}}},
              {{"type", "ScreenImage"}, {"Color", {0, 0, 0, 0}}}}}};
}

/// The game's canvas with the target button "Target" (placed by `target`) and a button "Other" in the
/// top-left corner; drawn above it, the mask's canvas with the switched-off module "CutOut" (`fields`): the
/// shape "Shape" with its inverted mask, the fill "Fill" below it, and the blockers "Below", "Above",
/// "Right" and "Left". `targetColour` and `otherColour` colour the two buttons.
inline json MaskScene(json target, json fields, json targetColour = {0.2, 0.4, 0.9, 1},
                      json otherColour = {0.2, 0.4, 0.9, 1}) {
    json game = {{"name", "GameCanvas"},
                 {"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {ButtonObject("target", "Target", target, "target", targetColour),
                   ButtonObject("other", "Other",
                                {{"AnchorMin", {0, 1}},
                                 {"AnchorMax", {0, 1}},
                                 {"SizeDelta", {160, 100}},
                                 {"AnchoredPosition", {100, -80}}},
                                "other", otherColour)}}};
    json fill = {{"id", "fill"},
                 {"name", "Fill"},
                 {"components",
                  {{{"type", "RectTransform"},
                    {"AnchorMin", {0, 0}},
                    {"AnchorMax", {1, 1}},
                    {"SizeDelta", {6000, 6000}}},
                   {{"type", "ScreenImage"}}}}};
    json shape = {{"id", "shape"},
                  {"name", "Shape"},
                  {"components",
                   {{{"type", "RectTransform"}, {"SizeDelta", {10, 10}}, {"AnchoredPosition", {5, 5}}},
                    {{"type", "ScreenImage"}, {"Type", "Sliced"}, {"SliceBorder", {32, 32, 32, 32}}},
                    {{"type", "Mask"}, {"Inverted", true}, {"ShowMaskGraphic", false}}}},
                  {"children", {fill}}};
    json module = {
        {"type", "TutorialModule_CutOutMask"},
        {"MaskObject", {{"ref", "shape"}}},
        {"MaskFill", {{"ref", "fill"}}},
        {"ClickBlockers", {{{"ref", "Below"}}, {{"ref", "Above"}}, {{"ref", "Right"}}, {{"ref", "Left"}}}},
        {"MaskColor", {0, 0, 0, 0.75}},
        {"TargetUI", {{"ref", "target"}}}};
    module.update(fields);
    json cutOut = {
        {"id", "cutout"},
        {"name", "CutOut"},
        {"active", false},
        {"components",
         {{{"type", "RectTransform"}, {"AnchorMin", {0, 0}}, {"AnchorMax", {1, 1}}, {"SizeDelta", {0, 0}}},
          module}},
        {"children",
         {shape, BlockerObject("Below", false), BlockerObject("Above", false), BlockerObject("Right", true),
          BlockerObject("Left", true)}}};
    json maskCanvas = {{"name", "MaskCanvas"},
                       {"components", {{{"type", "Canvas"}, {"SortOrder", 10}}}},
                       {"children", {cutOut}}};
    // First in the scene: its sort order alone puts it over the game's canvas.
    return json::array({maskCanvas, game});
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
