/*
 * Reads the printed tree line by line and turns each frame, given relative to its parent, into a
 * screen frame. The indentation gives the depth, and a stack holds the chain of ancestors of the
 * current line, so one pass from the top is enough. The first match in printed order wins.
 */
#include "tests/e2e/TreeFrames.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace e2e {

namespace {

struct Placed {
    kit::ui::Point origin; // On the screen.
    kit::ui::Point offset; // Of its content, for a scroll view.
};

std::optional<kit::ui::Rect> frameOf(const std::string& line)
{
    auto open = line.find(" (");
    double x = 0, y = 0, width = 0, height = 0;
    if (open == std::string::npos
        || std::sscanf(line.c_str() + open, " (%lf,%lf,%lf,%lf)", &x, &y, &width, &height) != 4)
        return std::nullopt;
    return kit::ui::Rect { x, y, width, height };
}

kit::ui::Point offsetOf(const std::string& line)
{
    auto at = line.find(" offset=(");
    double x = 0, y = 0;
    if (at == std::string::npos || std::sscanf(line.c_str() + at, " offset=(%lf,%lf)", &x, &y) != 2)
        return {};
    return { x, y };
}

} // namespace

std::optional<kit::ui::Rect> TreeFrames::find(const std::string& tree, const Matcher& matches)
{
    std::vector<Placed> ancestors;
    std::istringstream lines(tree);
    std::string line;
    const std::string prompt = "zelmora> ";
    while (std::getline(lines, line)) {
        // Prompts in front of a line would hide the indentation that the depth is read from.
        while (line.starts_with(prompt))
            line.erase(0, prompt.size());
        // Two spaces make one level: four leading spaces give depth 2, whose parent is
        // ancestors[1].
        auto depth = line.find_first_not_of(' ') / 2;
        auto frame = frameOf(line);
        // Lines without a frame are not views. A depth beyond the stack has no known parent to add
        // to.
        if (!frame || depth > ancestors.size())
            continue;
        kit::ui::Point origin = frame->origin;
        if (depth > 0) {
            const auto& parent = ancestors[depth - 1];
            // A parent at y 64 scrolled by 100 puts a child with y 150 at 64 + 150 - 100 = 114.
            origin = { parent.origin.x + frame->x() - parent.offset.x, parent.origin.y + frame->y() - parent.offset.y };
        }
        // Drops the previous sibling and everything under it, leaving just this view's ancestors.
        ancestors.resize(depth);
        ancestors.push_back({ origin, offsetOf(line) });
        kit::ui::Rect onScreen { origin, frame->size };
        if (line.find(" hidden") == std::string::npos && matches(line, onScreen))
            return onScreen;
    }
    return std::nullopt;
}

std::optional<kit::ui::Rect> TreeFrames::findText(const std::string& tree, const std::string& text)
{
    return find(tree,
        [&text](const std::string& line, const kit::ui::Rect&) { return line.find(text) != std::string::npos; });
}

} // namespace e2e
