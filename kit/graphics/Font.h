#pragma once

// A font: the system font or its bold face at a size in points. Named fonts of the platform map to
// one of these two faces (a name with "Bold", "Heavy", "Black" or "Semibold" in it maps to the bold
// face) and keep their name for display. Text metrics live in TextMeasurer.

#include <string>

namespace kit::ui {

struct Font {
    std::string name = "System";
    double pointSize = 17;
    bool bold = false;

    static Font systemFont(double size) { return { "System", size, false }; }
    static Font boldSystemFont(double size) { return { "System-Bold", size, true }; }
    static Font italicSystemFont(double size) { return { "System-Italic", size, false }; }
    static Font fontWithName(const std::string& fontName, double size)
    {
        return { fontName, size, namesBoldFace(fontName) };
    }

    static double systemFontSize() { return 14; }
    static double smallSystemFontSize() { return 12; }
    static double labelFontSize() { return 17; }
    static double buttonFontSize() { return 18; }

    Font fontWithSize(double size) const { return { name, size, bold }; }

    bool operator==(const Font&) const = default;

private:
    static bool namesBoldFace(const std::string& fontName)
    {
        for (const char* word : { "Bold", "Heavy", "Black", "Semibold" }) {
            if (fontName.find(word) != std::string::npos)
                return true;
        }
        return false;
    }
};

} // namespace kit::ui
