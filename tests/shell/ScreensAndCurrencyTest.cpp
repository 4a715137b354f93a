// The short form of amounts, the coin and gem store, and the screens it writes to.

#include <limits>
#include <optional>
#include <string>

#include "ShellFixture.h"
#include "platform/data/SceneLoader.h"
#include "shell/managers/DataManager.h"
#include "shell/managers/UIManager.h"

namespace jelly::test {
namespace {

using ::testing::ElementsAre;

TEST(FormatCashTest, ThresholdsRoundingAndSuffixes) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        // Below a thousand, and negative amounts (which reach no threshold).
        {0, "0"},
        {999, "999"},
        {12.34, "12.3"},
        {0.05, "0.1"},
        {0.04, "0"},
        {-1500, "-1500"},
        {-0.04, "0"},
        // Exactly at each threshold.
        {1e3, "1K"},
        {1e5, "100K"},
        {1e6, "1M"},
        {1e8, "100M"},
        {1e9, "1B"},
        {1e10, "10B"},
        {1e12, "1BB"},
        {1e13, "10BB"},
        {1e15, "1AA"},
        {1e16, "10AA"},
        // One below: the row beneath, rounding up within the smaller unit.
        {99999, "100K"},
        {999999, "1000K"},
        {1e8 - 1, "100M"},
        {1e9 - 1, "1000M"},
        {1e10 - 1, "10B"},
        {1e12 - 1, "1000B"},
        {1e16 - 1, "10AA"},
        // Decimals: two below the one-decimal rows, halves away from zero, trailing zeros dropped.
        {1234, "1.23K"},
        {1500, "1.5K"},
        {1005, "1.01K"},
        {1004.9, "1K"},
        {123456, "123.5K"},
        {2.5e6, "2.5M"},
        {1.23456e8, "123.5M"},
        {1.5e10, "15B"},
        {2e16, "20AA"},
        {1.255e3, "1.26K"},
        {5e20, "500000AA"},
    };
    for (const Case& c : cases) EXPECT_EQ(UIManager::FormatCash(c.value), c.text) << c.value;
}

class CurrencyTest : public ShellTest {
protected:
    DataManager& data() { return *DataManager::Instance(); }
    std::vector<std::string> events;
    void Watch() {
        data().OnEarnedCoin.Add([this] { events.push_back("earned coin"); });
        data().OnSpentCoin.Add([this] { events.push_back("spent coin"); });
        data().OnEarnedGem.Add([this] { events.push_back("earned gem"); });
        data().OnSpentGem.Add([this] { events.push_back("spent gem"); });
    }
};

TEST_F(CurrencyTest, TextsPassThroughAThirtyTwoBitFloat) {
    StartGame();
    // The game scene shows each currency's picture beside its balance, and no sign before it.
    UIManager::Instance()->UpdateCoinText(1234);
    EXPECT_EQ(TextOf("CoinText"), "1.23K");
    UIManager::Instance()->UpdateCoinText(1e12f);  // 999999995904 as a float
    EXPECT_EQ(TextOf("CoinText"), "1000B");
    UIManager::Instance()->UpdateGemText(1500);
    EXPECT_EQ(TextOf("GemText"), "1.5K");
}

// A screen manager whose scene gives no signs puts "$" before both balances; a scene may give each
// currency a sign of its own, or none.
TEST_F(CurrencyTest, EachBalanceHasTheSignItsSceneGives) {
    struct Case {
        const char* name;
        std::optional<std::string> coinSign, gemSign;  // none: the field left out of the scene
        const char* coin;
        const char* gem;
    };
    const Case cases[] = {
        {"no signs given", std::nullopt, std::nullopt, "$1.23K", "$1.5K"},
        {"signs of their own", "c ", "g ", "c 1.23K", "g 1.5K"},
        {"none", "", "", "1.23K", "1.5K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = assets().ReadJson("Scenes/Game");
        ASSERT_TRUE(document);
        nlohmann::json* found = nullptr;
        for (nlohmann::json& component : (*document)["objects"][0]["components"])
            if (component["type"] == "UIManager") found = &component;
        ASSERT_NE(found, nullptr);
        nlohmann::json& ui = *found;
        ui.erase("CoinSign");
        ui.erase("GemSign");
        if (c.coinSign) ui["CoinSign"] = *c.coinSign;
        if (c.gemSign) ui["GemSign"] = *c.gemSign;
        auto staging = platform::SceneLoader::FromJson(*document, "Game (signs)", &assets(), "Game");
        ASSERT_TRUE(staging) << staging.error();
        engine.GetScene().DestroyAll();  // the case before's
        engine.GetScene().Adopt(**staging);
        engine.RunFrame();
        UIManager::Instance()->UpdateCoinText(1234);
        UIManager::Instance()->UpdateGemText(1500);
        EXPECT_EQ(TextOf("CoinText"), c.coin);
        EXPECT_EQ(TextOf("GemText"), c.gem);
    }
}

TEST_F(CurrencyTest, EarningAndSpending) {
    StartGame();
    Watch();
    data().AddCoin(0);
    EXPECT_TRUE(events.empty());
    data().AddCoin(50);
    EXPECT_EQ(settings().GetInt("coin", -1), 50);
    // The game scene's coin counter counts earnings up from the balance shown before.
    EXPECT_EQ(TextOf("CoinText"), "0");
    engine.RunFrames(100);
    EXPECT_EQ(TextOf("CoinText"), "50");
    data().SetCoin(20);
    EXPECT_FALSE(data().CheckAndSpendMoney(30));
    EXPECT_EQ(data().Coin(), 20);
    EXPECT_TRUE(data().CheckAndSpendMoney(20));
    EXPECT_EQ(data().Coin(), 0);
    EXPECT_TRUE(data().CheckAndSpendMoney(-5));  // a negative price pays out
    EXPECT_EQ(data().Coin(), 5);
    data().AddGem(1500);
    EXPECT_EQ(TextOf("GemText"), "1.5K");
    EXPECT_TRUE(data().CheckAndSpendMoney(500, MoneyType::Gem));
    EXPECT_EQ(data().Gem(), 1000);
    EXPECT_THAT(events, ElementsAre("earned coin", "spent coin", "earned coin", "earned gem", "spent gem"));

    EXPECT_FALSE(data().MoneyIsEnough(1, MoneyType(7)));
    EXPECT_FALSE(data().CheckAndSpendMoney(1, MoneyType(7)));
    EXPECT_EQ(data().GetMoneyIcon(MoneyType(7)), nullptr);
    ASSERT_NE(data().GetMoneyIcon(MoneyType::Gem), nullptr);
    EXPECT_EQ(data().GetMoneyIcon(MoneyType::Gem)->width, 64);
    EXPECT_NE(data().GetMoneyIcon(MoneyType::Coin), data().GetMoneyIcon(MoneyType::Gem));
}

TEST_F(CurrencyTest, BalancesSaturateAtTheThirtyTwoBitLimits) {
    StartGame();
    const int max = std::numeric_limits<int>::max(), min = std::numeric_limits<int>::min();
    data().SetCoin(max - 1);
    data().AddCoin(10);
    EXPECT_EQ(data().Coin(), max);
    data().SetGem(min + 1);
    data().AddGem(-10);
    EXPECT_EQ(data().Gem(), min);
    data().SetCoin(0);
    EXPECT_TRUE(data().CheckAndSpendMoney(min));  // paying out more than a balance can hold
    EXPECT_EQ(data().Coin(), max);
}

TEST_F(CurrencyTest, UnsetPanelsAndTextsAreSkipped) {
    platform::SceneObject& object = engine.CreateObject("BareScreens");
    auto* ui = object.AddComponent<UIManager>();
    ui->LoseActivate(true);
    ui->UpdateCoinText(5);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace jelly::test
