/*
 * Turns the running tutorial's stage list into a short progress label and keeps a screen text in
 * step with it. Switch-on and every frame both end in Refresh, which has CurrentPlace count the
 * stages and Words turn that count into dots or numbers. The place is worked out afresh each time
 * and never stored, so nothing needs resetting when the tutorial changes.
 */
#include "tutorial/modules/TutorialModule_Progress.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/StringTables.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStage.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

namespace {

void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    // The search resumes after the inserted text, so a replacement that contains `what` is not
    // replaced again. `what` must not be empty, since an empty string matches everywhere.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

void TutorialModule_Progress::Describe(platform::ClassBuilder<TutorialModule_Progress>& c) {
    c.Inherit<TutorialModule>();
    c.Field("text", &TutorialModule_Progress::text)
        .Field("Format", &TutorialModule_Progress::Format)
        .Field("Dots", &TutorialModule_Progress::Dots)
        .Field("DotOn", &TutorialModule_Progress::DotOn)
        .Field("DotOff", &TutorialModule_Progress::DotOff);
}

TutorialModule_Progress::Place TutorialModule_Progress::CurrentPlace() {
    const TutorialManager* manager = TutorialManager::Instance.Get();
    const Tutorial* tutorial = manager != nullptr ? manager->RunningTutorial() : nullptr;
    if (tutorial == nullptr) return {};
    // CurrentStageIndex is read as one past the running stage. With five stages of which the
    // second shows nothing, an index of 3 gives running 2, and the loop ends at n = 2, total = 4.
    const int running = tutorial->CurrentStageIndex - 1;
    Place place;
    for (int s = 0; s < int(tutorial->Stages.size()); ++s) {
        const TutorialStage* stage = tutorial->Stages[size_t(s)].Get();
        if (stage == nullptr || !stage->ShowsSomething()) continue;
        ++place.total;
        if (s <= running) place.n = place.total;
    }
    if (place.total == 0) return {};
    // Before the first stage that shows something has been reached, the player is at its place.
    if (place.n == 0) place.n = 1;
    return place;
}

std::string TutorialModule_Progress::Words(Place place) const {
    if (place.total == 0) return {};
    if (Dots) {
        std::string dots;
        for (int i = 1; i <= place.total; ++i) {
            if (i > 1) dots += ' ';
            dots += i <= place.n ? DotOn : DotOff;
        }
        return dots;
    }
    platform::Engine* engine = platform::Engine::TryCurrent();
    std::string words = platform::StringTables::Resolve(
        engine != nullptr ? engine->GetSystem<platform::StringTables>() : nullptr, Format);
    ReplaceAll(words, "{n}", std::to_string(place.n));
    ReplaceAll(words, "{total}", std::to_string(place.total));
    return words;
}

void TutorialModule_Progress::Refresh() {
    platform::ScreenText* target = text.Get();
    if (target == nullptr) return;
    const std::string words = Words(CurrentPlace());
    // Runs every frame, so the text is touched only when the words differ.
    if (words != target->GetText()) target->SetText(words);
}

void TutorialModule_Progress::OnSwitchedOn() {
    TutorialModule::OnSwitchedOn();
    Refresh();
}

void TutorialModule_Progress::OnEveryFrame() {
    Refresh();
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
