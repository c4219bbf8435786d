#pragma once

// A font: the system font, its bold, italic or bold italic face, at a size in points. Named fonts
// of the platform map to one of these faces (a name with "Bold", "Heavy", "Black" or "Semibold" in
// it maps to a bold face, one with "Italic" or "Oblique" to an italic face) and keep their name for
// display. Text metrics live in TextMeasurer.

#include <initializer_list>
#include <string>

namespace kit::ui {

struct Font {
    std::string name = "System";
    double pointSize = 17;
    bool bold = false;
    bool italic = false;

    static Font systemFont(double size) { return { "System", size, false, false }; }
    static Font boldSystemFont(double size) { return { "System-Bold", size, true, false }; }
    static Font italicSystemFont(double size) { return { "System-Italic", size, false, true }; }
    static Font fontWithName(const std::string& fontName, double size)
    {
        return { fontName, size, namesAny(fontName, { "Bold", "Heavy", "Black", "Semibold" }),
            namesAny(fontName, { "Italic", "Oblique" }) };
    }

    static double systemFontSize() { return 14; }
    static double smallSystemFontSize() { return 12; }
    static double labelFontSize() { return 17; }
    static double buttonFontSize() { return 18; }

    Font fontWithSize(double size) const { return { name, size, bold, italic }; }

    bool operator==(const Font&) const = default;

private:
    static bool namesAny(const std::string& fontName, std::initializer_list<const char*> words)
    {
        for (const char* word : words) {
            if (fontName.find(word) != std::string::npos)
                return true;
        }
        return false;
    }
};

} // namespace kit::ui
