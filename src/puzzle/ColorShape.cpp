/*
 * Chooses the symbol anew each frame from the colour of the `Jelly` or `Pipe` on the same object
 * and brings the `Mark` child into line with it, or switches that child off when there is nothing
 * to show.
 */
#include "puzzle/ColorShape.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "puzzle/Jelly.h"
#include "puzzle/JellySkin.h"
#include "puzzle/Pipe.h"
#include "puzzle/VisualManager.h"
#include "shell/Settings.h"

namespace jelly {

void ColorShape::Describe(platform::ClassBuilder<ColorShape>& c) {
    c.Field("Mark", &ColorShape::Mark).Field("OnFace", &ColorShape::OnFace);
}

bool ColorShape::IsShown() const {
    // Asks the whole hierarchy, so a mark that is itself on but sits under a switched-off parent
    // counts as hidden.
    const platform::SpriteRenderer* mark = Mark.Get();
    return mark != nullptr && mark->GetObject().IsActiveInHierarchy() && mark->GetSprite();
}

void ColorShape::OnAfterEveryFrame() {
    platform::SpriteRenderer* mark = Mark.Get();
    if (mark == nullptr) return;
    platform::SceneObject& markObject = mark->GetObject();
    const VisualManager* visuals = VisualManager::Instance();
    platform::AssetRef<platform::Sprite> shape;
    if (visuals != nullptr && Settings::ShapesOn(GetEngine())) {
        if (const Jelly* j = GetObject().Find<Jelly>()) {
            shape = visuals->GetShape(int(j->JellyColor));
        } else if (const Pipe* pipe = GetObject().Find<Pipe>()) {
            shape = visuals->GetShape(int(pipe->JellyColor));
        }
    }
    // Empty when shapes are switched off, there is no visual manager, or the object carries
    // neither a `Jelly` nor a `Pipe`.
    if (!shape) {
        if (markObject.IsActiveSelf()) markObject.SetActive(false);
        return;
    }
    if (mark->GetSprite() != shape) mark->SetSprite(shape);
    if (OnFace) {
        // The lift is taken off z, so a top at z = 1 puts the mark at z = 0.98.
        if (const JellySkin* skin = GetObject().Find<JellySkin>())
            mark->GetTransform().SetPosition(skin->GetTop() - platform::Vec3(0, 0, kLift));
    }
    if (!markObject.IsActiveSelf()) markObject.SetActive(true);
}

}  // namespace jelly
