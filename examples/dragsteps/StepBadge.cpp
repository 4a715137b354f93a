/*
 * Builds a line from a format and two numbers and puts it on a screen text when the module's
 * routine runs. The line is made afresh from the fields at that moment, so a later change of a
 * field shows only when the routine runs again.
 */
#include "StepBadge.h"

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "tutorial/TutorialManager.h"

namespace dragsteps {

namespace {
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement is not itself searched. `what`
    // must not be empty, as it would match everywhere.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}
}  // namespace

void StepBadge::Describe(platform::ClassBuilder<StepBadge>& c) {
    c.About("Shows \"Step N of M\" on a screen text while its stage shows.");
    c.Inherit<QUORVANT::TUTORIAL_SYSTEM::TutorialModule>();
    c.Field("Step", &StepBadge::Step)
        .AtLeast(1)
        .Field("Of", &StepBadge::Of)
        .AtLeast(1)
        .Field("Label", &StepBadge::Label)
        .Field("Format", &StepBadge::Format);
    // The minimum of 1 covers each number alone; this compares the two. Equal numbers pass, as on
    // the last step.
    c.Check([](const StepBadge& badge, platform::LoadContext& context) {
        if (badge.Step > badge.Of)
            context.Report("Step " + std::to_string(badge.Step) + " is past Of " + std::to_string(badge.Of));
    });
}

std::string StepBadge::Line() const {
    std::string line = Format;
    ReplaceAll(line, "{step}", std::to_string(Step));
    ReplaceAll(line, "{of}", std::to_string(Of));
    return line;
}

void StepBadge::OnSetUp() {
    if (Label.Get() == nullptr) {
        QUORVANT::TUTORIAL_SYSTEM::TutorialManager::Report(
            GetObject().GetName() + ": the step badge's Label is not set, so no step is shown", &GetObject(),
            QUORVANT::TUTORIAL_SYSTEM::DebugType::Error);
    }
}

platform::Routine StepBadge::ActiveTheModuleEnum() {
    if (platform::ScreenText* label = Label.Get()) label->SetText(Line());
    // The co_await makes this function a coroutine, which its return type needs.
    co_await platform::EndOfFrame();
}

}  // namespace dragsteps
