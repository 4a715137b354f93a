// Writes the reference of every component class (the engine's, the tutorial system's and the jelly
// game's) in Markdown, from the classes' own descriptions: docs/REFERENCE.md is its output.
//
//     class-reference --output docs/REFERENCE.md

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <set>

#include "platform/EngineComponents.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/ClassReference.h"
#include "puzzle/PuzzleComponents.h"
#include "shell/ShellComponents.h"
#include "tutorial/TutorialComponents.h"

namespace {

/// The classes registered since `before` was taken, in name order; `before` then holds them too.
std::vector<const platform::ClassInfo*> RegisteredSince(std::set<std::string>& before) {
    std::vector<const platform::ClassInfo*> added;
    for (const auto& [name, info] : platform::ClassRegistry::Global().All()) {
        if (before.insert(name).second) added.push_back(info);
    }
    return added;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the reference of every component class in Markdown.", "class-reference"};
    std::string output;
    app.add_option("--output", output, "Write it to this file instead of the standard output");
    CLI11_PARSE(app, argc, argv);

    std::set<std::string> seen;
    platform::RegisterEngineComponents();
    std::vector<const platform::ClassInfo*> engine = RegisteredSince(seen);
    QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();
    std::vector<const platform::ClassInfo*> tutorial = RegisteredSince(seen);
    jelly::RegisterShellComponents();
    jelly::RegisterPuzzleComponents();
    std::vector<const platform::ClassInfo*> game = RegisteredSince(seen);

    const std::string text = platform::WriteClassReference(
        "Component reference",
        "Written by `class-reference` from the classes' own descriptions; do not edit it by hand. After "
        "changing a component, refresh it with\n\n"
        "    cmake --build build/check --target class-reference && "
        "build/check/apps/class-reference --output docs/REFERENCE.md\n\n"
        "A field's default is what a component has when scene data leaves the field out; \"At least\" is "
        "the least value loading takes. Scene events are fields whose listeners scene data lists "
        "(`[{\"target\": ..., \"operation\": ...}]`); operations are what listeners, buttons and delayed "
        "calls may call, with the argument they take.",
        {{"Tutorial system",
          "The manager, tutorials, stages, triggers and modules (`src/tutorial`, library Jelly::tutorial). "
          "A stage's `StageStartTrigger` and `StageEndTrigger` take a `TriggerType`; each trigger kind reads "
          "the stage fields or the record its meaning names.",
          tutorial},
         {"Engine", "The engine layer's components (`src/platform`, library Jelly::engine).", engine},
         {"The jelly game", "The game's own components (`src/shell`, `src/puzzle`).", game}});
    if (output.empty()) {
        std::cout << text << "\n";
        return 0;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text << "\n";
    if (!out.flush()) {
        std::cerr << "class-reference: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
