/*
 * Gives interface tests a running engine with one canvas object in it. The fixture's constructor
 * makes the canvas, and tests then hang rectangles or pictures under it, or under one another,
 * through the helpers, which return the new object so that calls can be nested.
 */
#pragma once
// A live scene with a portrait canvas, and helpers to hang interface pieces under it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/EngineFixture.h"
#include "platform/EngineComponents.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"

namespace platform::test {

inline AssetRef<Sprite> TestSprite(int width, int height) {
    auto sprite = std::make_shared<Sprite>();
    sprite->path = "test";
    sprite->width = width;
    sprite->height = height;
    // Four bytes a pixel, all 255, make an opaque white picture: 2 x 3 takes 24 bytes. Widening
    // before multiplying keeps large sizes from overflowing int.
    sprite->rgba.assign(size_t(width) * size_t(height) * 4, 255);
    return AssetRef<Sprite>("test", sprite);
}

class UiSceneTest : public ::testing::Test {
protected:
    UiSceneTest() {
        RegisterEngineComponents();
        canvasObject = &engine.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    /// A piece at `anchor` (both anchors) with its pivot in the middle, `size` big, `offset` away.
    SceneObject& Piece(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 size,
                       Vec2 offset = {0, 0}) {
        SceneObject& o = engine.CreateObject(name, &parent.GetTransform());
        auto* rect = o.AddComponent<RectTransform>();
        // With both anchors on one point the parent's size does not stretch the piece, so
        // SizeDelta is its whole size.
        rect->AnchorMin = rect->AnchorMax = anchor;
        rect->SizeDelta = size;
        rect->AnchoredPosition = offset;
        return o;
    }
    SceneObject& Picture(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 size,
                         Vec2 offset = {0, 0}) {
        SceneObject& o = Piece(name, parent, anchor, size, offset);
        o.AddComponent<ScreenImage>();
        return o;
    }

    // Declared before the engine, so it is built first and destroyed last.
    ScopedLogCapture log;
    Engine engine{FixedStepOptions()};
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    const Vec2 screen{720, 1280};
};

}  // namespace platform::test
