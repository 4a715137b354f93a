#pragma once
/// The undo button: takes the last drop back (`SlotManager::UndoLastDrop`), the jelly floating home to
/// its place in the field. The first `FreeUndos` undos of a level cost nothing, each later one `Price`
/// coins, checked and taken by the currency store. The button shows when it cannot be used: dimmed
/// while there is no drop to take back (none yet, already taken back, its pipe gone, a jelly in the hand,
/// play paused or over), and dimmed with its price in `ShortPriceColor` while the player has fewer coins
/// than the price. A press without enough coins pays nothing and says why for `MessageTime` seconds
/// ("Not enough coins: 20 needed").

#include <string>
#include <vector>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"
#include "puzzle/OfferLooks.h"
#include "shell/CoinOffer.h"

namespace jelly {

class DropUndo : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<DropUndo>& c);

    /// Takes the button's own colours.
    void OnFirstFrame() override;
    /// Shows the price (or that the next undo is free) and whether the button can be used.
    void OnEveryFrame() override;
    /// Bound to the button: pays when due and takes the last drop back. Returns whether it did.
    bool UndoLastDrop();
    /// The same for the button, which takes no result.
    void Undo() { UndoLastDrop(); }

    /// Whether the next undo costs nothing.
    bool NextIsFree() const { return used < FreeUndos; }
    int GetPrice() const { return Price; }
    /// How the button shows itself: usable (not dimmed), and too dear (its price in the short colour).
    bool LooksUsable() const { return !dimmed; }
    bool LooksTooDear() const { return tooDear; }

private:
    /// Dims the button or gives it back its colours; the price shows short when too dear.
    void Show(bool usable, bool dear);

    // Settings
    /// Coins an undo costs once the free ones of the level are used.
    int Price = 20;
    int FreeUndos = 1;
    /// Shows the price, or `FreeText` while the next undo is free.
    platform::Ref<platform::ScreenText> PriceText;
    /// May name a string table key ("@game.free|Free").
    std::string FreeText = "@game.free|Free";
    /// The coin beside the price, hidden while the next undo is free.
    platform::Ref<platform::SceneObject> PriceCoin;
    /// Multiplies the colours of the button's pictures while it cannot be used (its texts keep theirs).
    platform::Color UnusableTint{0.5f, 0.5f, 0.5f, 0.85f};
    /// The price's colour while the player cannot pay.
    platform::Color ShortPriceColor{1.0f, 0.78f, 0.74f, 1};
    /// Shown for `MessageTime` seconds after a press without enough coins; its text is `NotEnoughText`.
    platform::Ref<platform::SceneObject> NotEnoughMessage;
    platform::Ref<platform::ScreenText> NotEnoughText;
    float MessageTime = 2;

    // State
    int used = 0;
    bool dimmed = false;
    bool tooDear = false;
    /// The short line after a press without enough coins.
    ShortMessage notEnough;
    /// The button's pictures and texts with their own colours, taken at the first frame.
    OfferLooks looks;
};

}  // namespace jelly
