/*
 * Switches two flashes and a message on and off from the state of the waiting row. `SlotManager`
 * reports a drop without room through its callback, which sets a deadline; each frame then
 * compares the clock with that deadline and counts the free slots. The no-room display takes
 * precedence over the last-slot flash.
 */
#include "puzzle/RowWarning.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "puzzle/Jelly.h"
#include "puzzle/SlotManager.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/GameManager.h"

namespace jelly {

namespace {
/// A drop's points enter the zone one after another; the sound plays once for them.
constexpr double kSoundGap = 0.5;

void Switch(platform::SceneObject* object, bool on) {
    if (object != nullptr && object->IsActiveSelf() != on) object->SetActive(on);
}
}  // namespace

void RowWarning::Describe(platform::ClassBuilder<RowWarning>& c) {
    c.Field("LastSlotFlash", &RowWarning::LastSlotFlash)
        .Field("NoRoomFlash", &RowWarning::NoRoomFlash)
        .Field("NoRoomMessage", &RowWarning::NoRoomMessage)
        .Field("NoRoomTime", &RowWarning::NoRoomTime)
        .AtLeast(0);
    c.Operation("OnNoRoom", &RowWarning::OnNoRoom);
}

int RowWarning::FreeSlots() {
    const SlotManager* slots = SlotManager::Instance();
    if (slots == nullptr) return 0;
    int free = 0;
    for (const platform::Ref<Slot>& slot : slots->Slots) free += slot && !slot->IsFull() ? 1 : 0;
    return free;
}

void RowWarning::OnFirstFrame() {
    if (SlotManager* slots = SlotManager::Instance()) slots->OnNoRoom.Add(*this, &RowWarning::OnNoRoom);
}

void RowWarning::OnNoRoom() {
    const double now = GetEngine().GetTime().Time();
    // A repeat extends the display but not the sound: at the default 2.5 s, calls at 10.0 and 10.3
    // move the deadline from 12.5 to 12.8, while `soundAt` stays 10.5 and the second call is
    // silent.
    noRoomUntil = now + NoRoomTime;
    if (now >= soundAt) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayNoRoomSound();
        soundAt = now + kSoundGap;
    }
    // Applies the new deadline at once instead of waiting for the next frame.
    OnEveryFrame();
}

bool RowWarning::IsShowingNoRoom() const {
    return GetEngine().GetTime().Time() < noRoomUntil;
}

bool RowWarning::IsWarning() const {
    const GameManager* game = GameManager::Instance();
    // With no manager or a full row the count is 0, so the last-slot warning stays off.
    return game != nullptr && game->GameStatus == GameStatus::Playing && FreeSlots() == 1;
}

void RowWarning::OnEveryFrame() {
    const bool noRoom = IsShowingNoRoom();
    if (Pulse* flash = NoRoomFlash.Get()) Switch(&flash->GetObject(), noRoom);
    Switch(NoRoomMessage.Get(), noRoom);
    if (Pulse* flash = LastSlotFlash.Get()) Switch(&flash->GetObject(), !noRoom && IsWarning());
}

}  // namespace jelly
