#pragma once

// A font: the system font or its bold face at a size in points. Named fonts of the platform map to
// one of these two faces. Text metrics live in TextMeasurer.

#include <string>

namespace kit::ui {

struct Font {
    std::string name = "System";
    double pointSize = 17;
    bool bold = false;

    static Font systemFont(double size) { return { "System", size, false }; }
    static Font boldSystemFont(double size) { return { "System-Bold", size, true }; }

    bool operator==(const Font&) const = default;
};

} // namespace kit::ui
