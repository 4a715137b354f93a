// funnel: where players drop out of the tutorials. Reads players' event journals (files, or folders
// searched through for events.jsonl, one a player), prints per tutorial and stage how many players
// reached and completed it, the median and 90th-percentile seconds it was shown and the drop-out, and
// writes the same as an SVG chart.

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tutorial/TutorialFunnel.h"

int main(int argc, char** argv) {
    CLI::App app{"Where players drop out of the tutorials, from their event journals"};
    std::vector<std::string> paths;
    std::string svg;
    app.add_option("journals", paths, "Journal files, or folders of players' events.jsonl")->required();
    app.add_option("--svg", svg, "Write the chart to FILE")->type_name("FILE");
    CLI11_PARSE(app, argc, argv);

    QUORVANT::TUTORIAL_SYSTEM::TutorialFunnel funnel;
    for (const std::string& path : paths) {
        std::string error;
        if (!funnel.AddPath(path, &error)) {
            std::cerr << "funnel: " << error << "\n";
            return 1;
        }
    }
    const auto summary = funnel.Summarise();
    std::cout << QUORVANT::TUTORIAL_SYSTEM::TutorialFunnel::Table(summary);
    if (!svg.empty()) {
        std::ofstream out(svg);
        out << QUORVANT::TUTORIAL_SYSTEM::TutorialFunnel::Svg(summary);
        if (!out) {
            std::cerr << "funnel: cannot write " << svg << "\n";
            return 1;
        }
    }
    return 0;
}
