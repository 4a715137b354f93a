#pragma once
/// The player's coins and gems: kept in the stored settings, shown through the screen texts, earned,
/// tested and spent.

#include <cstdint>

#include "platform/core/objects/CallbackList.h"
#include "platform/data/AssetRef.h"
#include "platform/graphics/Sprite.h"
#include "shell/managers/Manager.h"

namespace jelly {

enum class MoneyType : int32_t { Coin = 0, Gem = 1 };

class DataManager : public Manager<DataManager> {
public:
    platform::CallbackList OnEarnedCoin;
    platform::CallbackList OnSpentCoin;
    platform::CallbackList OnEarnedGem;
    platform::CallbackList OnSpentGem;

    static void Describe(platform::ClassBuilder<DataManager>& c);

    /// The balances, as stored under "coin" and "gem" (0 when absent).
    int Coin() const;
    void SetCoin(int value);
    int Gem() const;
    void SetGem(int value);

    /// Puts the balances into the screen texts.
    void OnFirstFrame() override;
    /// Changes the coin balance by `amount` (saturating at the 32-bit limits), shows it, and invokes
    /// the earned or spent list for a rise or a fall.
    void AddCoin(int amount);
    void AddGem(int amount);

    const platform::Sprite* GetMoneyIcon(MoneyType type) const;
    bool MoneyIsEnough(int price, MoneyType moneyType = MoneyType::Coin) const;
    /// Pays `price` when the balance allows; returns whether it did.
    bool CheckAndSpendMoney(int price, MoneyType moneyType = MoneyType::Coin);

private:
    // Settings
    platform::AssetRef<platform::Sprite> CoinIcon;
    platform::AssetRef<platform::Sprite> GemIcon;
};

}  // namespace jelly

template <>
struct platform::EnumNames<jelly::MoneyType> {
    static constexpr std::array<std::pair<jelly::MoneyType, const char*>, 2> values = {
        {{jelly::MoneyType::Coin, "Coin"}, {jelly::MoneyType::Gem, "Gem"}}};
};
