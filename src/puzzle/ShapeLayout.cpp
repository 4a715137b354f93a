/*
 * Places the objects around the field by comparing the window's width with its height each frame
 * and rearranging when the answer changes. The first arrangement records the starting places, the
 * field's bounds and the camera area; later ones compute from that record, so switching back and
 * forth does not accumulate movement. `SlotManager` receives the same shift as the beside group,
 * and `CameraFraming` the area that results.
 */
#include "puzzle/ShapeLayout.h"

#include <algorithm>

#include "platform/core/objects/Scene.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/Screen.h"
#include "puzzle/SlotManager.h"

namespace jelly {

using platform::Vec2;
using platform::Vec3;

void ShapeLayout::Describe(platform::ClassBuilder<ShapeLayout>& c) {
    c.Field("Framing", &ShapeLayout::Framing)
        .Field("FieldTag", &ShapeLayout::FieldTag)
        .Field("FieldPadding", &ShapeLayout::FieldPadding)
        .AtLeast(0)
        .Field("AboveField", &ShapeLayout::AboveField)
        .Field("AboveOffsets", &ShapeLayout::AboveOffsets)
        .Field("AboveSize", &ShapeLayout::AboveSize)
        .Field("BesideField", &ShapeLayout::BesideField)
        .Field("BesideOffsets", &ShapeLayout::BesideOffsets)
        .Field("WideAreaMin", &ShapeLayout::WideAreaMin)
        .Field("WideAreaMax", &ShapeLayout::WideAreaMax)
        .Field("WideQueueRise", &ShapeLayout::WideQueueRise)
        .Field("Gap", &ShapeLayout::Gap)
        .AtLeast(0);
    // `Remember` reads `AboveOffsets` by the index of `AboveField`, so the lengths must match; a
    // short `BesideOffsets` is filled up with zeros there.
    c.Check([](const ShapeLayout& l, platform::LoadContext& context) {
        if (l.AboveOffsets.size() != l.AboveField.size()) {
            auto at = context.Enter("AboveOffsets");
            context.Fail("expected an offset for each of the " + std::to_string(l.AboveField.size()) +
                         " objects of AboveField, got " + std::to_string(l.AboveOffsets.size()));
        }
        if (l.BesideOffsets.size() > l.BesideField.size()) {
            auto at = context.Enter("BesideOffsets");
            context.Fail("expected at most one offset for each of the " +
                         std::to_string(l.BesideField.size()) + " objects of BesideField");
        }
        // Negated as a whole so that a NaN coordinate fails too.
        if (!(l.WideAreaMin.x < l.WideAreaMax.x && l.WideAreaMin.y < l.WideAreaMax.y)) {
            auto at = context.Enter("WideAreaMax");
            context.Fail("expected WideAreaMax to lie above and to the right of WideAreaMin");
        }
    });
}

void ShapeLayout::OnEveryFrame() {
    const bool wide = platform::Screen::Width() > platform::Screen::Height();
    // A square window counts as tall. `arranged` starts at -1, which matches neither shape, so the
    // first frame arranges.
    if (arranged != (wide ? 1 : 0)) Arrange(wide);
}

// Has to run before `Arrange` moves anything: a later reading would take the moved places for the
// home ones.
void ShapeLayout::Remember() {
    if (remembered) return;
    remembered = true;
    // The field as the level set it out, before any jelly was dragged.
    bool any = false;
    for (const platform::SceneObject* o : GetObject().GetScene()->FindAllWithTag(FieldTag)) {
        const Vec3 p = o->GetTransform().GetPosition();
        // The first object sets both corners, as the initial (0, 0) would otherwise stretch the
        // box to the origin.
        fieldMin = any ? glm::min(fieldMin, Vec2(p.x, p.y)) : Vec2(p.x, p.y);
        fieldMax = any ? glm::max(fieldMax, Vec2(p.x, p.y)) : Vec2(p.x, p.y);
        any = true;
    }
    fieldMin -= FieldPadding;
    fieldMax += FieldPadding;
    for (size_t i = 0; i < AboveField.size(); ++i)
        if (platform::SceneObject* o = AboveField[i].Get())
            above.push_back({o, o->GetTransform().GetPosition(), AboveOffsets[i]});
    for (size_t i = 0; i < BesideField.size(); ++i)
        if (platform::SceneObject* o = BesideField[i].Get())
            beside.push_back(
                {o, o->GetTransform().GetPosition(), i < BesideOffsets.size() ? BesideOffsets[i] : Vec3(0)});
    if (const CameraFraming* framing = Framing.Get()) {
        tallAreaMin = framing->GetSetAreaMin();
        tallAreaMax = framing->GetSetAreaMax();
    }
}

void ShapeLayout::Arrange(bool wide) {
    Remember();
    arranged = wide ? 1 : 0;
    SlotManager* slots = SlotManager::Instance();
    CameraFraming* framing = Framing.Get();
    if (!wide) {
        shift = Vec3(0);
        for (const Placed& p : above)
            if (platform::SceneObject* o = p.object.Get()) o->GetTransform().SetPosition(p.home);
        for (const Placed& p : beside)
            if (platform::SceneObject* o = p.object.Get()) o->GetTransform().SetPosition(p.home);
        if (slots != nullptr) slots->SetQueueLayout(Vec3(0), SlotManager::kQueueRise);
        if (framing != nullptr) framing->SetArea(tallAreaMin, tallAreaMax);
        return;
    }
    // The right-hand column: the field with the objects over it, at least as wide as they are.
    const float middle = (fieldMin.x + fieldMax.x) * 0.5f;
    // A field from x -2 to 2 under objects 6 wide gives a column from -3 to 3; a field wider than
    // its objects keeps its own edges.
    const Vec2 columnMin{std::min(fieldMin.x, middle - AboveSize.x * 0.5f), fieldMin.y};
    const Vec2 columnMax{std::max(fieldMax.x, middle + AboveSize.x * 0.5f), fieldMax.y + AboveSize.y};
    // These are placed from the field's edge and ignore `home`, which serves the way back.
    for (const Placed& p : above)
        if (platform::SceneObject* o = p.object.Get())
            o->GetTransform().SetPosition(Vec3(middle, fieldMax.y, 0) + p.offset);
    // The beside group to its left, the two centred on each other upright.
    shift = Vec3(columnMin.x - Gap - WideAreaMax.x,
                 (columnMin.y + columnMax.y - WideAreaMin.y - WideAreaMax.y) * 0.5f, 0);
    // Shifted from home, not from the current place. With the default area and gap and a column
    // starting at x -3 and reaching from y -6 to 4, the shift is (-7.3, -6.5): the area's right
    // edge lands at -3.3, and both middles at y -1.
    for (const Placed& p : beside)
        if (platform::SceneObject* o = p.object.Get())
            o->GetTransform().SetPosition(p.home + p.offset + shift);
    if (slots != nullptr) slots->SetQueueLayout(shift, WideQueueRise);
    if (framing != nullptr) {
        const Vec2 moved{shift.x, shift.y};
        // Corner-wise minimum and maximum give the smallest rectangle holding both the moved group
        // and the column.
        framing->SetArea(glm::min(WideAreaMin + moved, columnMin), glm::max(WideAreaMax + moved, columnMax));
    }
}

}  // namespace jelly
