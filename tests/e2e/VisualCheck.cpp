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
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Seams: where the pieces of a stretched picture meet inside a pixel, both cover only part of it
// and what lies beneath shows through: a line lighter than the picture on both sides of it (or
// darker, over a darker background), which the source picture does not have where its cap meets
// its middle.
constexpr double kSeamContrast = 3; // Of 255: a seam on a white bubble over the chat's paper.

double lightnessOf(const std::array<std::uint8_t, 4>& pixel)
{
    double alpha = pixel[3] / 255.0;
    return alpha * (0.2126 * pixel[0] + 0.7152 * pixel[1] + 0.0722 * pixel[2]) + (1 - alpha) * 255;
}

// The lightness of a pixel given across and along a join (a column join runs down the picture).
double lightnessAcrossJoin(const kit::ui::Image& image, bool column, int across, int along)
{
    int x = column ? across : along, y = column ? along : across;
    if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight())
        return -1;
    return lightnessOf(image.pixelAt(x, y));
}

// One axis of a stretched picture: its two caps as drawn (points) and as the source has them.
struct StretchedAxis {
    double start, middleStart, middleEnd, end;
    double sourceCap0, sourceCap1, sourceLength;

    // The source's place (its points) drawn at `drawn`.
    double sourceAt(double drawn) const
    {
        auto part = [](double at, double from, double to) { return to > from ? (at - from) / (to - from) : 0; };
        if (drawn < middleStart)
            return part(drawn, start, middleStart) * sourceCap0;
        if (drawn < middleEnd)
            return sourceCap0 + part(drawn, middleStart, middleEnd) * (sourceLength - sourceCap0 - sourceCap1);
        return sourceLength - sourceCap1 + part(drawn, middleEnd, end) * sourceCap1;
    }
};

// A join of a stretched picture: where it runs across one axis, and the other axis it runs along.
struct StretchedJoin {
    bool column;
    double at;         // Points, across.
    double sourceEdge; // Where the source's cap meets its middle, its points.
    StretchedAxis along;
    double from, to; // Points along it that are looked at.
};

// The lightest and darkest the source is beside its join at the place drawn at `along` (points):
// a line it has there of its own is no seam.
std::pair<double, double> sourceRange(const kit::ui::Image& source, const StretchedJoin& join, double along)
{
    double scale = source.scale();
    int edge = static_cast<int>(std::lround(join.sourceEdge * scale));
    int length = join.column ? source.pixelHeight() : source.pixelWidth();
    int line = std::clamp(static_cast<int>(std::floor(join.along.sourceAt(along) * scale)), 0, length - 1);
    double darkest = 255, lightest = 0;
    for (int across = edge - 2; across <= edge + 1; ++across) {
        double lightness = lightnessAcrossJoin(source, join.column, across, line);
        if (lightness >= 0)
            darkest = std::min(darkest, lightness), lightest = std::max(lightest, lightness);
    }
    return { darkest, lightest };
}

// Whether most of the join's pixels stand out from their neighbours across it, lighter or darker
// than both and than the source beside its own join; answers which, or nothing.
std::optional<const char*> seamAlong(const kit::ui::Image& picture, double scale, const StretchedJoin& join,
    const kit::ui::Image* source)
{
    int first = static_cast<int>(std::ceil(join.from * scale)) + 1;
    int last = static_cast<int>(std::floor(join.to * scale)) - 1;
    double exact = join.at * scale;
    // The pixel the join falls in; either side of it when it lies near a pixel's edge.
    int lines[] = { static_cast<int>(std::floor(exact - 0.1)), static_cast<int>(std::floor(exact + 0.1)) };
    int samples = 0, lighter = 0, darker = 0;
    for (int along = first; along < last; ++along) {
        auto [darkest, lightest] = source ? sourceRange(*source, join, (along + 0.5) / scale)
                                          : std::pair { 255.0, 0.0 };
        bool seen = false, light = false, dark = false;
        for (int line : lines) {
            double here = lightnessAcrossJoin(picture, join.column, line, along);
            double before = lightnessAcrossJoin(picture, join.column, line - 1, along);
            double after = lightnessAcrossJoin(picture, join.column, line + 1, along);
            if (here < 0 || before < 0 || after < 0)
                continue;
            seen = true;
            light = light || (here - std::max({ before, after, lightest }) > kSeamContrast);
            dark = dark || (std::min({ before, after, darkest }) - here > kSeamContrast);
        }
        samples += seen ? 1 : 0;
        lighter += light ? 1 : 0;
        darker += dark ? 1 : 0;
    }
    if (samples < 3)
        return std::nullopt;
    if (2 * lighter > samples)
        return "lighter";
    if (2 * darker > samples)
        return "darker";
    return std::nullopt;
}

// The joins of a stretched picture of the record, each along the whole picture where seen: a seam
// runs through the caps' pieces as through the middle's.
std::vector<StretchedJoin> joinsOf(const RecordEntry& picture, kit::ui::Size sourceSize)
{
    Rect frame = picture.rect("frame"), inner = picture.rect("inner"), visible = picture.rect("visible");
    double top = 0, left = 0, bottom = 0, right = 0;
    std::sscanf(picture["caps"].c_str(), "%lf,%lf,%lf,%lf", &top, &left, &bottom, &right);
    StretchedAxis across { frame.minX(), inner.minX(), inner.maxX(), frame.maxX(), left, right, sourceSize.width };
    StretchedAxis down { frame.minY(), inner.minY(), inner.maxY(), frame.maxY(), top, bottom, sourceSize.height };
    Rect seen = frame.intersection(visible);
    std::vector<StretchedJoin> joins;
    if (left > 0 && inner.minX() > frame.minX())
        joins.push_back({ true, inner.minX(), left, down, seen.minY(), seen.maxY() });
    if (right > 0 && inner.maxX() < frame.maxX())
        joins.push_back({ true, inner.maxX(), sourceSize.width - right, down, seen.minY(), seen.maxY() });
    if (top > 0 && inner.minY() > frame.minY())
        joins.push_back({ false, inner.minY(), top, across, seen.minX(), seen.maxX() });
    if (bottom > 0 && inner.maxY() < frame.maxY())
        joins.push_back({ false, inner.maxY(), sourceSize.height - bottom, across, seen.minX(), seen.maxX() });
    return joins;
}

struct Seam {
    const RecordEntry* picture;
    std::string detail;
};

// The seams of the stretched pictures of a record as the picture shows them at `scale`, one at most
// a picture. The source picture is the bundle's of the recorded name, when there is one.
std::vector<Seam> seamsOf(const std::vector<RecordEntry>& entries, const kit::ui::Image& picture, double scale)
{
    std::vector<Seam> seams;
    for (const auto& entry : entries) {
        if (entry.kind != "stretched")
            continue;
        std::shared_ptr<kit::ui::Image> source;
        if (!entry["image"].empty())
            source = kit::ui::Image::imageNamed(entry["image"]);
        if (source && source->isPlaceholder())
            source.reset();
        for (const auto& join : joinsOf(entry, source ? source->size() : kit::ui::Size {})) {
            auto seam = seamAlong(picture, scale, join, source.get());
            if (!seam)
                continue;
            std::ostringstream at;
            at << "a " << *seam << " line at " << (join.column ? "x=" : "y=") << std::round(join.at * 100) / 100;
            seams.push_back({ &entry, at.str() });
            break;
        }
    }
    return seams;
}

// The classes a finding's description names, the view's and its nearest ancestors'.
constexpr int kDescribedClasses = 4;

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
        auto where = file.string() + ":" + std::to_string(number) + ": ";
        if (parts.size() != 4 || parts[0].empty() || parts[1].empty() || parts[2].empty() || parts[3].empty())
            return kit::makeError(where + "want screen | subject | check | reason");
        if (parts[0] == "*")
            return kit::makeError(
                where + "name the screen: an exception for every screen excuses more than its reason");
        if (auto problem = subjectProblem(parts[1]); !problem.empty())
            return kit::makeError(where + problem);
        exceptions.push_back({ parts[0], parts[1], parts[2], parts[3], number });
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

std::string VisualCheck::subjectProblem(const std::string& subject)
{
    if (subject == "*")
        return {};
    if (subject.size() >= 2 && subject.front() == '"' && subject.back() == '"')
        return {};
    if (subject.find('/') == std::string::npos)
        return "\"" + subject
            + "\" excuses every such view on its screen: name a text in double quotes or a view path (Parent/Class)";
    if (subject.front() == '/' || subject.back() == '/' || subject.find("//") != std::string::npos)
        return "\"" + subject + "\" is no view path (Parent/Class)";
    return {};
}

bool VisualCheck::excuses(const Exception& exception, const Finding& finding)
{
    if (exception.screen != finding.screen || exception.check != finding.check)
        return false;
    const auto& subject = exception.subject;
    if (subject == "*")
        return finding.view.empty();
    if (subject.front() == '"')
        return !finding.text.empty() && subject.substr(1, subject.size() - 2) == finding.text;
    return finding.classes == subject
        || (finding.classes.ends_with(subject) && finding.classes[finding.classes.size() - subject.size() - 1] == '/');
}

VisualCheck::Verdict VisualCheck::judge(const std::string& screen, const std::string& record,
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
        findings.push_back({ screen, "record", "", {}, "", "no screen line in the record", "" });
        return sortOut(std::move(findings), screen);
    }
    double scale = picture.pixelWidth() / bounds.width();
    auto aboutText = [&](const RecordEntry& text, const char* check, std::string detail) {
        findings.push_back(
            { screen, check, text["class"], text.rect("frame"), text["text"], std::move(detail), text["classes"] });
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
                    "content top " + (*scroll)["contentTop"] + " above the bar's bottom", (*scroll)["classes"] });
        }
    }
    if (contentColoursBetween(contentTop, contentBottom, picture, scale) < 3)
        findings.push_back({ screen, "blank", "", { 0, contentTop, bounds.width(), contentBottom - contentTop }, "",
            "the content area is one colour", "" });
    for (const auto& seam : seamsOf(entries, picture, scale))
        findings.push_back({ screen, "seam", (*seam.picture)["class"], seam.picture->rect("frame"),
            (*seam.picture)["image"], seam.detail, (*seam.picture)["classes"] });
    return sortOut(std::move(findings), screen);
}

VisualCheck::Verdict VisualCheck::sortOut(std::vector<Finding> findings, const std::string& screen) const
{
    Verdict verdict;
    std::vector<bool> used(m_exceptions.size());
    for (auto& finding : findings) {
        auto excuse = std::find_if(m_exceptions.begin(), m_exceptions.end(),
            [&finding](const Exception& exception) { return excuses(exception, finding); });
        if (excuse == m_exceptions.end()) {
            verdict.findings.push_back(std::move(finding));
            continue;
        }
        used[size_t(excuse - m_exceptions.begin())] = true;
        verdict.excused.push_back({ std::move(finding), *excuse });
    }
    for (size_t i = 0; i < m_exceptions.size(); ++i) {
        if (m_exceptions[i].screen == screen && !used[i])
            verdict.unused.push_back(m_exceptions[i]);
    }
    return verdict;
}

std::vector<VisualCheck::Finding> VisualCheck::check(const std::string& screen, const std::string& record,
    const kit::ui::Image& picture) const
{
    auto verdict = judge(screen, record, picture);
    for (const auto& excuse : verdict.excused)
        std::printf("visual check: %s\n", describe(excuse).c_str());
    return std::move(verdict.findings);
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
    line += " (" + finding.detail + ")";
    // The classes of the view and its nearest ancestors, enough to name it in an exception.
    auto classes = std::string_view(finding.classes);
    for (int kept = 0, cut = int(classes.size()); cut > 0; --cut) {
        if (classes[size_t(cut) - 1] == '/' && ++kept == kDescribedClasses) {
            classes = classes.substr(size_t(cut));
            break;
        }
    }
    return classes.empty() ? line : line + " at " + std::string(classes);
}

std::string VisualCheck::describe(const Exception& exception)
{
    return "exception" + (exception.line ? " of line " + std::to_string(exception.line) : std::string()) + " ("
        + exception.screen + " | " + exception.subject + " | " + exception.check + ")";
}

std::string VisualCheck::describe(const Excuse& excuse)
{
    return describe(excuse.finding) + " excused by the " + describe(excuse.exception) + ": " + excuse.exception.reason;
}

} // namespace e2e
