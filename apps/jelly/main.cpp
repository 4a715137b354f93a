// The game's executable: opens the boot scene and runs the frame loop.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "Options.h"
#include "ScriptedPresses.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/data/AssetStore.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneWriter.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/services/Haptics.h"
#include "platform/services/LocalServices.h"
#include "platform/settings/DataDirectory.h"
#include "platform/settings/FileSettings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/ScreenText.h"
#include "shell/ShellComponents.h"

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t quitSignal = 0;

/// Turns Ctrl+C or a termination request into a clean stop at the next frame.
class SignalWatch final : public platform::EngineSystem {
public:
    void BeginFrame(platform::Engine& engine) override {
        if (quitSignal != 0) engine.RequestQuit();
    }
};

/// The asset folder: the one given, else the one beside the executable, else the source tree's.
fs::path FindAssets(const std::string& given, const char* argv0) {
    if (!given.empty()) return given;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    for (fs::path candidate :
         {exe.parent_path() / "assets", fs::path(JELLY_DEFAULT_ASSETS), fs::path("assets")}) {
        if (fs::is_directory(candidate / "Scenes", ec)) return candidate;
    }
    return JELLY_DEFAULT_ASSETS;
}

bool WriteDump(const platform::Scene& scene, const fs::path& file) {
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << platform::ToReadableText(platform::SceneWriter::Write(scene));
        if (!out.flush()) {
            platform::Log::Error("cannot write the scene dump to " + file.string());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) {
        platform::Log::Error("cannot write the scene dump to " + file.string() + ": " + ec.message());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    jelly::Options options;
    if (auto exitCode = jelly::ParseOptions(argc, argv, options)) return *exitCode;

    fs::path assets = FindAssets(options.assets, argv[0]);
    std::error_code ec;
    if (!fs::is_directory(assets / "Scenes", ec)) {
        std::cerr << "jelly: " << assets.string() << " is not an asset folder (it has no Scenes folder)\n";
        return 1;
    }
    fs::path dataDir = options.dataDir.empty() ? platform::DefaultDataDirectory() : fs::path(options.dataDir);

    platform::EngineOptions engineOptions;
    engineOptions.assetRoot = assets;
    engineOptions.settings = platform::FileSettings::Open(dataDir);
    if (options.fixedDt) {
        engineOptions.clock = std::make_unique<platform::FixedClock>(*options.fixedDt);
    }
    if (options.seed) engineOptions.seed = *options.seed;
    jelly::RegisterShellComponents();
    platform::EventJournal journal(dataDir / "events.jsonl");  // outlives the services that write to it
    platform::Engine engine(std::move(engineOptions));
    engine.AddSystem(std::make_unique<SignalWatch>());

    // The services the game talks to; reports go to events.jsonl in the data directory.
    // Input first (it is read at the start of the frame), then the worlds, which step in that order.
    engine.AddSystem(std::make_unique<platform::Input>());
    engine.AddSystem(std::make_unique<platform::PhysicsWorld3D>());
    engine.AddSystem(std::make_unique<platform::PhysicsWorld2D>());
    engine.AddSystem(std::make_unique<platform::Tweens>());
    engine.AddSystem(std::make_unique<platform::SilentAudioOutput>());
    engine.AddSystem(std::make_unique<platform::Haptics>());
    engine.AddSystem(std::make_unique<platform::LocalProgressionAnalytics>(journal));
    engine.AddSystem(std::make_unique<platform::LocalPublisherAnalytics>(journal));
    engine.AddSystem(std::make_unique<platform::LocalSocialService>(journal));
    auto& presses = engine.AddSystem(std::make_unique<jelly::ScriptedPresses>(options.presses));
    std::signal(SIGINT, [](int) { quitSignal = 1; });
    std::signal(SIGTERM, [](int) { quitSignal = 1; });

    if (!options.headless) {
        platform::Log::Info("jelly: there is no window yet, so the game runs headless");
    }
    // Headless, the screen shows in the terminal: every text as it is written, every report as it is made.
    platform::ScreenText::SetWatcher([](const platform::ScreenText& text) {
        std::cout << "text " << text.GetObject().GetName() << ": " << text.GetText() << std::endl;
    });
    journal.SetEcho([](const std::string& line) { std::cout << "report " << line << std::endl; });
    // Headless on the wall clock, hold the loop to a steady rate instead of spinning.
    if (!options.fixedDt) engine.GetTime().SetFrameRateCap(60);

    const std::string scene = options.scene.empty() ? "Boot" : options.scene;
    if (!engine.OpenScene(scene)) return 1;
    engine.Run(options.frames.value_or(-1));
    platform::ScreenText::SetWatcher(nullptr);
    for (const std::string& name : presses.Pending()) {
        platform::Log::Warning("jelly: the button \"" + name +
                               "\" was never pressed: no switched-on object of that name with a button");
    }

    if (!options.dump.empty() && !WriteDump(engine.GetScene(), options.dump)) return 1;
    return 0;
}
