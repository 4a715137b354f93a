#pragma once
/// Small static helpers of the tutorial system, and the record naming it.

#include <string>
#include <string_view>

namespace platform {
class Random;
}

namespace QUORVANT::TUTORIAL_SYSTEM {

class Utilities {
public:
    Utilities() = delete;
    /// The characters a random key is made of: the ten digits and the letters a to f, interleaved.
    static constexpr std::string_view keys = "a0b1c2d3e4f56789";
    /// Eight characters of `keys`, each drawn uniformly with the engine's random numbers.
    static std::string GetRandomKey();
    /// The same with the given generator.
    static std::string GetRandomKey(platform::Random& random);
};

/// What the tutorial system is and which version; nothing reads it at run time.
struct QVPackageInfo {
    static constexpr std::string_view PackageName = "QV Tutorial System";
    static constexpr std::string_view Version = "1.2.0";
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
