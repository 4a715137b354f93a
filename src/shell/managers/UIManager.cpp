/*
 * Switches the panels and writes the two balances in short form. Each panel method touches its own
 * panel only, so whoever shows one must also hide the others. A balance passes through FormatCash,
 * which picks a row of kSteps, divides by its unit and leaves the rounding to Decimal; the sign is
 * then put in front.
 */
#include "shell/managers/UIManager.h"

#include <cmath>
#include <cstdio>

#include "platform/core/reflection/FieldCodec.h"
#include "shell/managers/GameManager.h"

namespace jelly {

namespace {

void Switch(const platform::Ref<platform::SceneObject>& panel, bool on) {
    if (platform::SceneObject* p = panel.Get()) p->SetActive(on);
}

/// `value` with at most `decimals` decimals, rounded half away from zero on its first 15 significant
/// digits (as a decimal pattern like "0.##" does), trailing zeros and a bare point dropped.
std::string Decimal(double value, int decimals) {
    bool negative = std::signbit(value) && value != 0;
    double magnitude = std::fabs(value);
    char text[40];
    // Rounding works on these decimal digits rather than on the binary value. The layout is fixed:
    // one digit, the point, 14 digits, then "e" at index 16, so the exponent starts at index 17.
    std::snprintf(text, sizeof text, "%.14e", magnitude);  // d.dddddddddddddde±XX: 15 digits
    std::string digits;
    digits += text[0];
    digits.append(text + 2, 14);
    int exponent = std::atoi(text + 17);
    int integerDigits = exponent + 1;  // digits before the point (may be zero or less)
    // How many leading digits survive: 1.234 with 2 decimals keeps 3. Below zero, even the first
    // digit lies beyond the place that decides the rounding, as for 0.001 with 1 decimal.
    int keep = integerDigits + decimals;
    if (keep < 0) return "0";
    if (keep < int(digits.size())) {
        bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            // The carry runs left through the nines. For 9.996 with 2 decimals, "999" becomes
            // "000", then "1000" with two integer digits, which reads as 10. With nothing kept,
            // 0.06 at 1 decimal becomes "1" and reads as 0.1.
            for (; i >= 0 && digits[size_t(i)] == '9'; --i) digits[size_t(i)] = '0';
            if (i >= 0) {
                digits[size_t(i)] += 1;
            } else {
                digits.insert(digits.begin(), '1');
                ++integerDigits;
            }
        }
    }
    // The digits now read 0.<digits> x 10^integerDigits.
    std::string integer = "0", fraction;
    if (integerDigits > 0) {
        integer = digits.substr(0, size_t(integerDigits));
        // Fills up with zeros when the number has more integer digits than the 15 that were
        // printed.
        integer.resize(size_t(integerDigits), '0');
        if (int(digits.size()) > integerDigits) fraction = digits.substr(size_t(integerDigits));
    } else {
        // Puts back the zeros between the point and the first digit: 0.05 has -1 integer digits,
        // so one zero goes before the "5".
        fraction = std::string(size_t(-integerDigits), '0') + digits;
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string result = fraction.empty() ? integer : integer + "." + fraction;
    // Tested after rounding, so that -0.04 with 1 decimal gives "0" and not "-0".
    if (negative && result != "0") result = "-" + result;
    return result;
}

struct CashStep {
    double threshold;
    double divisor;
    int decimals;
    const char* suffix;
};

// Must stay sorted from the largest threshold down, as FormatCash takes the first row that fits.
// Each suffix has two rows, the larger amounts getting one decimal: 25550000 is "25.55M", but
// 250550000 is "250.6M".
constexpr CashStep kSteps[] = {
    {1e16, 1e15, 1, "AA"}, {1e15, 1e15, 2, "AA"}, {1e13, 1e12, 1, "BB"}, {1e12, 1e12, 2, "BB"},
    {1e10, 1e9, 1, "B"},   {1e9, 1e9, 2, "B"},    {1e8, 1e6, 1, "M"},    {1e6, 1e6, 2, "M"},
    {1e5, 1e3, 1, "K"},    {1e3, 1e3, 2, "K"},
};

}  // namespace

void UIManager::Describe(platform::ClassBuilder<UIManager>& c) {
    c.Field("GamePanel", &UIManager::GamePanel)
        .Field("MenuPanel", &UIManager::MenuPanel)
        .Field("WinPanel", &UIManager::WinPanel)
        .Field("LosePanel", &UIManager::LosePanel)
        .Field("PausePanel", &UIManager::PausePanel)
        .Field("CoinText", &UIManager::CoinText)
        .Field("GemText", &UIManager::GemText)
        .Field("Tap", &UIManager::Tap)
        .Field("CoinImage", &UIManager::CoinImage)
        .Field("CoinSign", &UIManager::CoinSign)
        .Field("GemSign", &UIManager::GemSign);
    c.Operation("Play", &UIManager::Play)
        .Operation("MenuActivate", &UIManager::MenuActivate)
        .Operation("GameActivate", &UIManager::GameActivate)
        .Operation("WinActivate", &UIManager::WinActivate)
        .Operation("LoseActivate", &UIManager::LoseActivate)
        .Operation("PauseActivate", &UIManager::PauseActivate);
}

void UIManager::MenuActivate(bool activate) {
    Switch(MenuPanel, activate);
}
void UIManager::GameActivate(bool activate) {
    Switch(GamePanel, activate);
}
void UIManager::WinActivate(bool activate) {
    Switch(WinPanel, activate);
}
void UIManager::LoseActivate(bool activate) {
    Switch(LosePanel, activate);
}

void UIManager::PauseActivate(bool activate) {
    Switch(PausePanel, activate);
}

void UIManager::UpdateCoinText(float value) {
    if (platform::ScreenText* text = CoinText.Get()) text->SetText(CoinSign + FormatCash(double(value)));
}

void UIManager::UpdateGemText(float value) {
    if (platform::ScreenText* text = GemText.Get()) text->SetText(GemSign + FormatCash(double(value)));
}

void UIManager::Play() {
    GameManager::Require().Play();
}

std::string UIManager::FormatCash(double Value) {
    for (const CashStep& step : kSteps) {
        if (Value >= step.threshold) return Decimal(Value / step.divisor, step.decimals) + step.suffix;
    }
    // Amounts below 1000, negative ones included, get no suffix: 999.5 stays "999.5".
    return Decimal(Value, 1);
}

}  // namespace jelly
