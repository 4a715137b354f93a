/*
 * Keeps the coin and gem balances in the stored settings, with no copy in memory. Every payment
 * ends in `AddCoin` or `AddGem`, which store the clamped sum, refresh the screen text and then
 * invoke the earned or spent list. Because the store and the text come first, listeners find the
 * new balance in place.
 */
#include "shell/managers/DataManager.h"

#include <limits>

#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/settings/StoredSettings.h"
#include "shell/managers/UIManager.h"

namespace jelly {

namespace {
// The sum is taken in 64 bits because signed 32-bit overflow is undefined. A balance of 2147483640
// plus 100 gives 2147483647 instead of wrapping round.
int Saturated(int balance, int amount) {
    int64_t sum = int64_t(balance) + int64_t(amount);
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(sum);
}
}  // namespace

void DataManager::Describe(platform::ClassBuilder<DataManager>& c) {
    c.Field("CoinIcon", &DataManager::CoinIcon).Field("GemIcon", &DataManager::GemIcon);
    c.Operation("AddCoin", &DataManager::AddCoin).Operation("AddGem", &DataManager::AddGem);
}

int DataManager::Coin() const {
    return GetEngine().GetSettings().GetInt("coin", 0);
}
void DataManager::SetCoin(int value) {
    GetEngine().GetSettings().SetInt("coin", value);
}
int DataManager::Gem() const {
    return GetEngine().GetSettings().GetInt("gem", 0);
}
void DataManager::SetGem(int value) {
    GetEngine().GetSettings().SetInt("gem", value);
}

void DataManager::OnFirstFrame() {
    // Adding 0 keeps the balance and refreshes its text without invoking either list.
    AddCoin(0);
    AddGem(0);
}

void DataManager::AddCoin(int amount) {
    SetCoin(Saturated(Coin(), amount));
    // `Require` throws when the scene has no `UIManager`; the balance is already stored by then,
    // but the lists below are not invoked.
    UIManager::Require().UpdateCoinText(float(Coin()));
    // The sign of the amount decides, not the change in balance, so a gain at the upper limit
    // still counts as earned.
    if (amount > 0) OnEarnedCoin.Invoke();
    if (amount < 0) OnSpentCoin.Invoke();
}

void DataManager::AddGem(int amount) {
    SetGem(Saturated(Gem(), amount));
    UIManager::Require().UpdateGemText(float(Gem()));
    if (amount > 0) OnEarnedGem.Invoke();
    if (amount < 0) OnSpentGem.Invoke();
}

const platform::Sprite* DataManager::GetMoneyIcon(MoneyType type) const {
    switch (type) {
        case MoneyType::Gem:
            return GemIcon.Get();
        case MoneyType::Coin:
            return CoinIcon.Get();
    }
    // Reached only by a value outside the enum, such as one cast from a number.
    return nullptr;
}

bool DataManager::MoneyIsEnough(int price, MoneyType moneyType) const {
    switch (moneyType) {
        case MoneyType::Gem:
            return Gem() >= price;
        case MoneyType::Coin:
            return Coin() >= price;
    }
    return false;
}

// With 30 coins, a price of 50 returns false and changes nothing; a price of 20 leaves 10 and
// invokes `OnSpentCoin`.
bool DataManager::CheckAndSpendMoney(int price, MoneyType moneyType) {
    if (!MoneyIsEnough(price, moneyType)) return false;
    // A negative price (a refund) beyond the 32-bit range saturates like any other change.
    int change = price == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -price;
    // `change` has the opposite sign to the price, so a refund of 5, passed as -5, adds 5 and
    // invokes the earned list. The lowest int has no positive counterpart, hence its separate case
    // above.
    if (moneyType == MoneyType::Gem) {
        AddGem(change);
    } else {
        AddCoin(change);
    }
    return true;
}

}  // namespace jelly
