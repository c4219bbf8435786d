#include "tests/e2e/VisualCheck.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/ScreenRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace e2e {

namespace {

using kit::ui::Rect;

std::string trimmedField(const std::string& text)
{
    auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string wholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// One line of a screen record: its kind and its fields.
struct RecordEntry {
    std::string kind;
    std::map<std::string, std::string> fields;

    const std::string& operator[](const std::string& name) const
    {
        static const std::string none;
        auto found = fields.find(name);
        return found == fields.end() ? none : found->second;
    }
    Rect rect(const std::string& name) const
    {
        double x = 0, y = 0, width = 0, height = 0;
        if (std::sscanf((*this)[name].c_str(), "%lf,%lf,%lf,%lf", &x, &y, &width, &height) != 4)
            return {};
        return { x, y, width, height };
    }
    double number(const std::string& name) const { return std::atof((*this)[name].c_str()); }
    bool flag(const std::string& name) const { return (*this)[name] == "1"; }
};

std::vector<RecordEntry> recordEntriesOf(const std::string& record)
{
    std::vector<RecordEntry> entries;
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        RecordEntry entry;
        std::getline(fields, entry.kind, '\t');
        for (std::string field; std::getline(fields, field, '\t');) {
            auto equals = field.find('=');
            if (equals != std::string::npos)
                entry.fields[field.substr(0, equals)] = kit::testing::ScreenRecord::unescaped(field.substr(equals + 1));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool isAncestorPath(const std::string& path, const std::string& of)
{
    return of.size() > path.size() && of.starts_with(path) && of[path.size()] == '/';
}

bool relatedPaths(const std::string& a, const std::string& b)
{
    return a == b || isAncestorPath(a, b) || isAncestorPath(b, a);
}

// More than a hairline in common: neighbours that touch do not overlap.
bool overlapsVisibly(const Rect& a, const Rect& b)
{
    auto common = a.intersection(b);
    return common.width() > 1 && common.height() > 1;
}

double wcagChannel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double wcagLuminance(const std::array<double, 3>& rgb)
{
    return 0.2126 * wcagChannel(rgb[0]) + 0.7152 * wcagChannel(rgb[1]) + 0.0722 * wcagChannel(rgb[2]);
}

// The picture's pixels around a text's lines, where its letters do not reach: the top and bottom
// rows of the box its lines take and the columns just beside it, inside what its view shows.
std::vector<std::array<double, 3>> backgroundAroundText(const Rect& extent, const Rect& visible,
    const kit::ui::Image& picture, double scale)
{
    std::vector<std::array<double, 3>> samples;
    auto sample = [&](double x, double y) {
        if (!visible.contains({ x, y }))
            return;
        int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
        if (px < 0 || py < 0 || px >= picture.pixelWidth() || py >= picture.pixelHeight())
            return;
        auto pixel = picture.pixelAt(px, py);
        samples.push_back({ pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0 });
    };
    double step = 1 / scale;
    for (double x = extent.minX(); x < extent.maxX(); x += step) {
        sample(x, extent.minY() + step / 2);
        sample(x, extent.maxY() - step / 2);
    }
    for (double y = extent.minY(); y < extent.maxY(); y += step) {
        sample(extent.minX() - 2, y);
        sample(extent.maxX() + 2, y);
    }
    return samples;
}

std::optional<double> contrastOfText(const RecordEntry& text, const kit::ui::Image& picture, double scale)
{
    Rect extent = text.rect("extent");
    auto samples = backgroundAroundText(extent, text.rect("visible"), picture, scale);
    if (samples.empty())
        return std::nullopt;
    std::sort(samples.begin(), samples.end(),
        [](const auto& a, const auto& b) { return wcagLuminance(a) < wcagLuminance(b); });
    auto under = samples[samples.size() / 2];
    double r = 0, g = 0, b = 0, a = 1;
    std::sscanf(text["color"].c_str(), "%lf,%lf,%lf,%lf", &r, &g, &b, &a);
    std::array<double, 3> ink { r * a + under[0] * (1 - a), g * a + under[1] * (1 - a), b * a + under[2] * (1 - a) };
    double lighter = std::max(wcagLuminance(ink), wcagLuminance(under)),
           darker = std::min(wcagLuminance(ink), wcagLuminance(under));
    return (lighter + 0.05) / (darker + 0.05);
}

// Colours of the content area, counted up to three.
size_t contentColoursBetween(double top, double bottom, const kit::ui::Image& picture, double scale)
{
    std::set<std::array<std::uint8_t, 4>> colours;
    int last = std::min(picture.pixelHeight(), static_cast<int>(bottom * scale));
    for (int y = static_cast<int>(top * scale); y < last && colours.size() < 3; y += 4) {
        for (int x = 0; x < picture.pixelWidth(); x += 4)
            colours.insert(picture.pixelAt(x, y));
    }
    return colours.size();
}

// The lines of a text drawn a line at a time (a bubble's text frame draws each line as a text of its
// own), keyed by the view's path, when there are two or more, one text a line, stacked at one left
// edge.
std::map<std::string, std::vector<const RecordEntry*>> linesDrawnOneByOne(const std::vector<const RecordEntry*>& texts)
{
    std::map<std::string, std::vector<const RecordEntry*>> byPath;
    for (const auto* text : texts) {
        if (text->flag("framed"))
            byPath[(*text)["path"]].push_back(text);
    }
    std::erase_if(byPath, [](const auto& entry) {
        const auto& lines = entry.second;
        if (lines.size() < 2)
            return true;
        for (size_t i = 1; i < lines.size(); ++i) {
            Rect above = lines[i - 1]->rect("extent"), below = lines[i]->rect("extent");
            // Texts of two sizes one over the other (a name over its detail) are two texts.
            if (std::abs(below.minX() - above.minX()) > 0.5 || below.minY() < above.maxY() - 0.5
                || lines[i]->number("size") != lines[i - 1]->number("size"))
                return true;
        }
        return false;
    });
    return byPath;
}

// Where a label as wide as the widest of the lines would break their text.
std::vector<std::string> labelLinesOf(const std::vector<const RecordEntry*>& lines)
{
    std::string text;
    double width = 0;
    for (const auto* line : lines) {
        text += (*line)["text"];
        width = std::max(width, line->rect("extent").width());
    }
    std::vector<std::string> broken;
    auto font = kit::ui::Font::systemFont(lines.front()->number("size"));
    for (const auto& line :
        kit::ui::TextMeasurer::linesOfText(text, font, { width + 0.5, 0 }, kit::ui::LineBreakMode::WordWrap))
        broken.push_back(line.text);
    return broken;
}

std::string trimmedLine(std::string line)
{
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

std::string findingRect(const Rect& rect)
{
    std::ostringstream out;
    out << "(" << rect.x() << "," << rect.y() << "," << rect.width() << "," << rect.height() << ")";
    return out.str();
}

} // namespace

VisualCheck::VisualCheck(std::vector<Exception> exceptions, std::map<std::string, std::string> keys)
    : m_exceptions(std::move(exceptions))
    , m_keys(std::move(keys))
{
}

kit::Result<VisualCheck> VisualCheck::ofSourceTree()
{
    const char* resources = std::getenv("ZELMORA_RESOURCES");
    std::filesystem::path root = resources ? std::filesystem::path(resources).parent_path() : ".";
    KIT_TRY_ASSIGN(exceptions, readExceptions(root / "tests" / "e2e" / "VisualCheckExceptions.txt"));
    KIT_TRY_ASSIGN(keys, readKeys(root / "resources" / "en.lproj"));
    return VisualCheck(std::move(exceptions), std::move(keys));
}

kit::Result<std::vector<VisualCheck::Exception>> VisualCheck::readExceptions(const std::filesystem::path& file)
{
    if (!std::filesystem::is_regular_file(file))
        return kit::makeError("no exception file " + file.string());
    std::vector<Exception> exceptions;
    std::istringstream lines(wholeFile(file));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (trimmedField(line).empty() || trimmedField(line)[0] == '#')
            continue;
        std::vector<std::string> parts;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '|');)
            parts.push_back(trimmedField(field));
        if (parts.size() != 4 || parts[0].empty() || parts[1].empty() || parts[2].empty() || parts[3].empty())
            return kit::makeError(
                file.string() + ":" + std::to_string(number) + ": want screen | subject | check | reason");
        exceptions.push_back({ parts[0], parts[1], parts[2], parts[3] });
    }
    return exceptions;
}

kit::Result<std::map<std::string, std::string>> VisualCheck::readKeys(const std::filesystem::path& lproj)
{
    std::map<std::string, std::string> keys;
    for (const auto& file : std::filesystem::directory_iterator(lproj)) {
        if (file.path().extension() != ".strings")
            continue;
        auto entries = kit::parseStrings(wholeFile(file.path()));
        if (entries.isError())
            return kit::makeError(file.path().string() + ": " + entries.error().message);
        for (auto& [key, text] : entries.value())
            keys[key] = text;
    }
    return keys;
}

std::vector<VisualCheck::Finding> VisualCheck::check(const std::string& screen, const std::string& record,
    const kit::ui::Image& picture) const
{
    auto entries = recordEntriesOf(record);
    std::vector<const RecordEntry*> texts, controls, scrolls, bars;
    Rect bounds;
    for (const auto& entry : entries) {
        if (entry.kind == "text")
            texts.push_back(&entry);
        else if (entry.kind == "control")
            controls.push_back(&entry);
        else if (entry.kind == "scroll")
            scrolls.push_back(&entry);
        else if (entry.kind == "bar")
            bars.push_back(&entry);
        else if (entry.kind == "screen")
            bounds = entry.rect("frame");
    }
    std::vector<Finding> findings;
    if (bounds.isEmpty()) {
        findings.push_back({ screen, "record", "", {}, "", "no screen line in the record" });
        return findings;
    }
    double scale = picture.pixelWidth() / bounds.width();
    auto aboutText = [&](const RecordEntry& text, const char* check, std::string detail) {
        findings.push_back({ screen, check, text["class"], text.rect("frame"), text["text"], std::move(detail) });
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        const RecordEntry& text = *texts[i];
        Rect shown = text.rect("extent").intersection(text.rect("visible"));
        if (shown.isEmpty())
            continue;
        if (!text["missing"].empty())
            aboutText(text, "glyph", "no glyph for \"" + text["missing"] + "\"");
        if (text.flag("cut"))
            aboutText(text, "cut", "lines=" + text["lines"] + " mode=" + text["mode"]);
        if (auto key = m_keys.find(text["text"]); key != m_keys.end() && key->second != key->first)
            aboutText(text, "key", "English text: \"" + key->second + "\"");
        if (auto contrast = contrastOfText(text, picture, scale);
            contrast && *contrast < 3 && !text.flag("placeholder")) {
            std::ostringstream ratio;
            ratio.precision(2);
            ratio << std::fixed << *contrast << ":1";
            aboutText(text, "contrast", ratio.str());
        }
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const RecordEntry& other = *texts[j];
            if (!relatedPaths(text["path"], other["path"])
                && overlapsVisibly(shown, other.rect("extent").intersection(other.rect("visible"))))
                aboutText(text, "overlap", "over \"" + other["text"] + "\" of " + other["class"]);
        }
        // A control's own caption lies inside it; a control laid on the view that draws a text
        // covers that text like any other.
        for (const auto* control : controls) {
            if (text["path"] != (*control)["path"] && !isAncestorPath((*control)["path"], text["path"])
                && overlapsVisibly(shown, control->rect("frame")))
                aboutText(text, "overlap", "over " + (*control)["class"] + " " + findingRect(control->rect("frame")));
        }
    }
    // A text wraps alike in a bubble and in a label.
    for (const auto& [path, lines] : linesDrawnOneByOne(texts)) {
        auto expected = labelLinesOf(lines);
        bool alike = expected.size() == lines.size();
        for (size_t i = 0; alike && i < lines.size(); ++i)
            alike = trimmedLine((*lines[i])["text"]) == expected[i];
        if (!alike)
            aboutText(*lines.front(), "wrap", "a label breaks it after \"" + expected.front() + "\"");
    }
    double contentTop = bounds.minY(), contentBottom = bounds.maxY();
    for (const auto* bar : bars) {
        Rect frame = bar->rect("frame");
        if ((*bar)["kind"] == "tab")
            contentBottom = std::min(contentBottom, frame.minY());
        else if (frame.minY() < bounds.midY())
            contentTop = std::max(contentTop, frame.maxY());
        if ((*bar)["kind"] != "navigation")
            continue;
        for (const auto* scroll : scrolls) {
            Rect under = scroll->rect("frame");
            if (scroll->flag("atRest") && scroll->number("contentHeight") > 0 && under.minY() < frame.maxY() - 0.5
                && under.maxY() > frame.maxY() && under.minX() < frame.maxX() && under.maxX() > frame.minX()
                && scroll->number("contentTop") < frame.maxY() - 0.5)
                findings.push_back({ screen, "under-bar", (*scroll)["class"], under, "",
                    "content top " + (*scroll)["contentTop"] + " above the bar's bottom" });
        }
    }
    if (contentColoursBetween(contentTop, contentBottom, picture, scale) < 3)
        findings.push_back({ screen, "blank", "", { 0, contentTop, bounds.width(), contentBottom - contentTop }, "",
            "the content area is one colour" });
    std::erase_if(findings, [this](const Finding& finding) { return excepted(finding); });
    return findings;
}

bool VisualCheck::excepted(const Finding& finding) const
{
    return std::any_of(m_exceptions.begin(), m_exceptions.end(), [&finding](const Exception& exception) {
        return (exception.screen == "*" || exception.screen == finding.screen) && exception.check == finding.check
            && (exception.subject == "*" || exception.subject == finding.view || exception.subject == finding.text);
    });
}

std::string VisualCheck::frontScreenOf(const std::string& record)
{
    for (const auto& entry : recordEntriesOf(record)) {
        if (entry.kind == "screen")
            return entry["front"];
    }
    return {};
}

std::string VisualCheck::describe(const Finding& finding)
{
    std::string line = finding.screen + ": " + finding.check + ":";
    if (!finding.view.empty())
        line += " " + finding.view;
    line += " " + findingRect(finding.frame);
    if (!finding.text.empty())
        line += " \"" + finding.text + "\"";
    return line + " (" + finding.detail + ")";
}

} // namespace e2e
