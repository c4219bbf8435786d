#include "kit/media/FontFaces.h"

#include "kit/foundation/Log.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>

namespace kit::media {

namespace {

constexpr const char* FONT_DIRECTORY = "/usr/share/fonts/truetype/dejavu/";
constexpr std::array<const char*, 2> FONT_FILES { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf" };
constexpr double FALLBACK_ADVANCE = 0.6;
constexpr double FALLBACK_ASCENDER = 0.928;
constexpr double FALLBACK_DESCENDER = 0.236;

bool isControl(char32_t codePoint) { return codePoint < 0x20 || codePoint == 0x7F; }

constexpr char32_t LAST_CODE_POINT = 0x10FFFF;
constexpr size_t PAGE_SIZE = 256;
constexpr double UNKNOWN = -1;

// The advances of one face in ems, a page of 256 code points at a time, filled as texts ask for
// them. A page is published whole (every slot unknown) before any reader can see it; a slot is
// written once, under the faces' lock, and read without it.
class AdvanceTable {
public:
    AdvanceTable() = default;
    AdvanceTable(const AdvanceTable&) = delete;
    AdvanceTable& operator=(const AdvanceTable&) = delete;
    ~AdvanceTable()
    {
        for (auto& page : m_pages)
            delete page.load(std::memory_order_relaxed);
    }

    double find(char32_t codePoint) const
    {
        auto* page = m_pages[codePoint / PAGE_SIZE].load(std::memory_order_acquire);
        return page ? (*page)[codePoint % PAGE_SIZE].load(std::memory_order_relaxed) : UNKNOWN;
    }

    // Called with the faces' lock held.
    void store(char32_t codePoint, double ems)
    {
        auto& slot = m_pages[codePoint / PAGE_SIZE];
        auto* page = slot.load(std::memory_order_relaxed);
        if (!page) {
            page = new Page;
            for (auto& advance : *page)
                advance.store(UNKNOWN, std::memory_order_relaxed);
            slot.store(page, std::memory_order_release);
        }
        (*page)[codePoint % PAGE_SIZE].store(ems, std::memory_order_relaxed);
    }

private:
    using Page = std::array<std::atomic<double>, PAGE_SIZE>;
    std::array<std::atomic<Page*>, (LAST_CODE_POINT + 1) / PAGE_SIZE> m_pages {};
};

// Cairo opens the file itself (a pattern naming a file is not matched against the system's fonts),
// with a FreeType face of its own that it locks while it renders.
cairo_font_face_t* drawingFaceFor(const std::string& path)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, 0);
    auto* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS)
        return face;
    cairo_font_face_destroy(face);
    kit::log::warning("text drawing: cannot load " + path);
    return nullptr;
}

} // namespace

struct FontFaces::State {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::array<FT_Face, 2> faces {};
    std::array<AdvanceTable, 2> advances;
    std::array<cairo_font_face_t*, 2> drawingFaces {};

    FT_Face face(FaceStyle style) const { return faces[static_cast<size_t>(style)]; }
};

FontFaces& FontFaces::shared()
{
    static FontFaces faces; // Thread-safe initialisation: loaded once for the process.
    return faces;
}

FontFaces::FontFaces() : m_state(std::make_unique<State>())
{
    if (FT_Init_FreeType(&m_state->library) != 0) {
        kit::log::warning("text metrics: FreeType did not initialise; using fixed advances");
        m_state->library = nullptr;
    }
    for (size_t i = 0; m_state->library && i < FONT_FILES.size(); ++i) {
        auto path = std::string(FONT_DIRECTORY) + FONT_FILES[i];
        if (FT_New_Face(m_state->library, path.c_str(), 0, &m_state->faces[i]) != 0) {
            kit::log::warning("text metrics: cannot load " + path + "; using fixed advances");
            m_state->faces[i] = nullptr;
            continue;
        }
        m_state->drawingFaces[i] = drawingFaceFor(path);
    }
    for (auto style : { FaceStyle::Regular, FaceStyle::Bold }) {
        for (char32_t codePoint = 0; codePoint < ASCII_END; ++codePoint)
            m_asciiAdvances[static_cast<size_t>(style)][codePoint] = advanceBeyondAscii(codePoint, style);
    }
}

FontFaces::~FontFaces()
{
    for (auto face : m_state->drawingFaces) {
        if (face)
            cairo_font_face_destroy(face);
    }
    for (auto face : m_state->faces) {
        if (face)
            FT_Done_Face(face);
    }
    if (m_state->library)
        FT_Done_FreeType(m_state->library);
}

double FontFaces::advanceBeyondAscii(char32_t codePoint, FaceStyle style)
{
    if (isControl(codePoint))
        return 0;
    if (codePoint > LAST_CODE_POINT) // No face has a glyph there.
        return m_state->face(style) ? 1 : FALLBACK_ADVANCE;
    auto& table = m_state->advances[static_cast<size_t>(style)];
    if (auto known = table.find(codePoint); known != UNKNOWN)
        return known;
    std::lock_guard lock(m_state->mutex);
    auto face = m_state->face(style);
    if (!face)
        return FALLBACK_ADVANCE;
    double em = 1; // A glyph the face lacks is one em wide.
    auto index = FT_Get_Char_Index(face, codePoint);
    if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
        em = static_cast<double>(face->glyph->advance.x) / face->units_per_EM;
    table.store(codePoint, em);
    return em;
}

double FontFaces::ascender(FaceStyle style) const
{
    auto face = m_state->face(style);
    return face ? static_cast<double>(face->ascender) / face->units_per_EM : FALLBACK_ASCENDER;
}

double FontFaces::descender(FaceStyle style) const
{
    auto face = m_state->face(style);
    return face ? -static_cast<double>(face->descender) / face->units_per_EM : FALLBACK_DESCENDER;
}

double FontFaces::inkAbove(FaceStyle style) const
{
    auto face = m_state->face(style);
    return face ? static_cast<double>(face->bbox.yMax) / face->units_per_EM : FALLBACK_ASCENDER;
}

double FontFaces::inkBelow(FaceStyle style) const
{
    auto face = m_state->face(style);
    return face ? -static_cast<double>(face->bbox.yMin) / face->units_per_EM : FALLBACK_DESCENDER;
}

cairo_font_face_t* FontFaces::drawingFace(FaceStyle style) const
{
    return m_state->drawingFaces[static_cast<size_t>(style)];
}

} // namespace kit::media
