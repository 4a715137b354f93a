/*
 * Keeps a row of coloured marks in step with the pipe queue held by `SlotManager`. Each frame it
 * works out the first queue index to show and how many pipes exceed the marks, and it updates the
 * scene when either has changed. Colours come from `VisualManager`, and visibility from projecting
 * queue places through the main camera.
 */
#include "puzzle/QueuePreview.h"

#include <string>

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "puzzle/Jelly.h"
#include "puzzle/SlotManager.h"
#include "puzzle/VisualManager.h"

namespace jelly {

void QueuePreview::Describe(platform::ClassBuilder<QueuePreview>& c) {
    c.Field("Marks", &QueuePreview::Marks)
        .Field("MoreText", &QueuePreview::MoreText)
        .Field("Title", &QueuePreview::Title)
        .Field("FromNext", &QueuePreview::FromNext);
}

int QueuePreview::FirstHiddenPlace() {
    const platform::Camera* camera = platform::Camera::Main();
    if (camera == nullptr) return 1;
    // The queue runs to the left; a place is hidden once the far edge of its pipe leaves the screen.
    constexpr int kFarthest = 64;
    const SlotManager* slots = SlotManager::Instance();
    for (int k = 1; k < kFarthest; ++k) {
        // `SetQueueLayout` may have moved the queue; without a manager the standard places serve.
        const platform::Vec3 place = slots != nullptr ? slots->PlaceOf(k) : SlotManager::QueuePlace(k);
        const platform::Vec3 left =
            camera->WorldToScreenPoint(place - platform::Vec3(SlotManager::kPipeHalfWidth, 0, 0));
        const platform::Vec3 right =
            camera->WorldToScreenPoint(place + platform::Vec3(SlotManager::kPipeHalfWidth, 0, 0));
        // Height is not looked at: one side edge beyond the screen is enough.
        if (left.x < 0 || right.x > float(platform::Screen::Width())) return k;
    }
    return kFarthest;
}

void QueuePreview::OnEveryFrame() {
    const SlotManager* slots = SlotManager::Instance();
    if (slots == nullptr) return;
    const auto& pipes = slots->GetPipes();
    const int from = slots->GetCurrentPipeIndex() + (FromNext ? 1 : FirstHiddenPlace());
    const int hidden = std::max(0, int(pipes.size()) - from);
    // With 10 pipes, the current one at index 2, `FromNext` set and 3 marks, `from` is 3, `hidden`
    // 7 and `more` 4: the marks take pipes 3 to 5 and the text reads +4.
    const int more = std::max(0, hidden - int(Marks.size()));
    // Both remembered values start at -1, which `more` can never equal, so the first pass with a
    // manager goes through.
    if (from == shownFrom && more == shownMore) return;
    shownFrom = from;
    shownMore = more;
    shown = 0;
    const VisualManager* visuals = VisualManager::Instance();
    for (size_t i = 0; i < Marks.size(); ++i) {
        platform::MeshRenderer* mark = Marks[i].Get();
        if (mark == nullptr) continue;
        const size_t index = size_t(from) + i;
        const Pipe* pipe = index < pipes.size() ? pipes[index].Get() : nullptr;
        mark->GetObject().SetActive(pipe != nullptr);
        if (pipe == nullptr) continue;
        ++shown;
        if (visuals != nullptr) mark->SetMaterial(visuals->GetMaterial(int(pipe->JellyColor)));
    }
    if (platform::SceneObject* title = Title.Get()) title->SetActive(shown > 0);
    if (platform::WorldText* text = MoreText.Get()) {
        text->GetObject().SetActive(more > 0);
        if (more > 0) text->SetText("+" + std::to_string(more));
    }
}

}  // namespace jelly
