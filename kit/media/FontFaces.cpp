#include "kit/media/FontFaces.h"

#include "kit/foundation/Log.h"
#include "kit/media/FontFile.h"

#include <cairo-ft.h>
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

namespace kit::media {

namespace {

// A face as fontconfig lists it, and the one file it may come from: the end of its path, the
// package's folder included (another version of the family may have a file of the same name).
struct FaceFile {
    const char* family;
    const char* style;
    const char* file;
};

enum Face : std::uint8_t { SANS, SANS_BOLD, SANS_ITALIC, SANS_BOLD_ITALIC, CJK, EMOJI, FACE_COUNT };

constexpr std::array<FaceFile, FACE_COUNT> FACE_FILES { {
    { "Liberation Sans", "Regular", "liberation2/LiberationSans-Regular.ttf" },
    { "Liberation Sans", "Bold", "liberation2/LiberationSans-Bold.ttf" },
    { "Liberation Sans", "Italic", "liberation2/LiberationSans-Italic.ttf" },
    { "Liberation Sans", "Bold Italic", "liberation2/LiberationSans-BoldItalic.ttf" },
    { "WenQuanYi Micro Hei", "Regular", "wqy/wqy-microhei.ttc" },
    { "Noto Color Emoji", "Regular", "noto/NotoColorEmoji.ttf" },
} };

constexpr double NO_FACE_ADVANCE = 0.6;
constexpr double MISSING_GLYPH_ADVANCE = 1;
constexpr double FALLBACK_ASCENDER = 0.905;
constexpr double FALLBACK_DESCENDER = 0.212;
constexpr char32_t LAST_CODE_POINT = 0x10FFFF;

bool isControl(char32_t codePoint)
{
    return codePoint < 0x20 || codePoint == 0x7F;
}

// Unicode's default ignorable characters: never shown, so no face needs them (a variation
// selector after an emoji, a joiner between two, a mark of direction).
bool isInvisible(char32_t c)
{
    return c == 0xAD || c == 0x34F || c == 0x61C || (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5)
        || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0
        || (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// A known glyph packed into one word, so that a reader sees all of it or nothing: the advance
// (a float holds every advance of a face whose units per em are a power of two exactly), the
// glyph's index, its face, and a bit that says it is known.
constexpr std::uint64_t KNOWN = std::uint64_t { 1 } << 56;

std::uint64_t pack(const FaceGlyph& glyph)
{
    return KNOWN | std::uint64_t { glyph.face } << 48 | std::uint64_t { glyph.index } << 32
        | std::bit_cast<std::uint32_t>(static_cast<float>(glyph.advance));
}

FaceGlyph unpack(std::uint64_t word)
{
    return { std::bit_cast<float>(static_cast<std::uint32_t>(word)), static_cast<std::uint16_t>(word >> 32),
        static_cast<std::uint8_t>(word >> 48) };
}

// The glyphs of one style, a page of 256 code points at a time, filled as texts ask for them. A
// page is published whole (every slot unknown) before any reader can see it; a slot is written
// once, under the faces' lock, and read without it.
class GlyphTable {
public:
    GlyphTable() = default;
    GlyphTable(const GlyphTable&) = delete;
    GlyphTable& operator=(const GlyphTable&) = delete;
    ~GlyphTable()
    {
        for (auto& page : m_pages)
            delete page.load(std::memory_order_relaxed);
    }

    std::optional<FaceGlyph> find(char32_t codePoint) const
    {
        auto* page = m_pages[codePoint / PAGE_SIZE].load(std::memory_order_acquire);
        if (!page)
            return std::nullopt;
        auto word = (*page)[codePoint % PAGE_SIZE].load(std::memory_order_relaxed);
        return word & KNOWN ? std::optional(unpack(word)) : std::nullopt;
    }

    // Called with the faces' lock held.
    void store(char32_t codePoint, const FaceGlyph& glyph)
    {
        auto& slot = m_pages[codePoint / PAGE_SIZE];
        auto* page = slot.load(std::memory_order_relaxed);
        if (!page) {
            page = new Page;
            for (auto& word : *page)
                word.store(0, std::memory_order_relaxed);
            slot.store(page, std::memory_order_release);
        }
        (*page)[codePoint % PAGE_SIZE].store(pack(glyph), std::memory_order_relaxed);
    }

private:
    static constexpr std::size_t PAGE_SIZE = 256;
    using Page = std::array<std::atomic<std::uint64_t>, PAGE_SIZE>;
    std::array<std::atomic<Page*>, (LAST_CODE_POINT + 1) / PAGE_SIZE> m_pages {};
};

struct FoundFile {
    std::string path;
    int index = 0;
};

// The face's own file among those fontconfig lists for exactly its family and style; never a
// substitute fontconfig would prefer.
std::optional<FoundFile> findFile(FcConfig* config, const FaceFile& face)
{
    auto* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(face.style));
    auto* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    auto* fonts = FcFontList(config, pattern, objects);
    std::optional<FoundFile> found;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        std::string path(reinterpret_cast<const char*>(file));
        if (path.ends_with(std::string("/") + face.file))
            found = FoundFile { path, index };
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// The files of all faces, looked up in a configuration of our own that is freed after: the
// process-wide one is never freed, and reading the system's configuration leaks a little of it.
std::array<std::optional<FoundFile>, FACE_COUNT> findFiles()
{
    std::array<std::optional<FoundFile>, FACE_COUNT> files;
    auto* config = FcInitLoadConfigAndFonts();
    if (!config) {
        kit::log::warning("text metrics: fontconfig did not load its configuration");
        return files;
    }
    for (std::size_t face = 0; face < FACE_COUNT; ++face)
        files[face] = findFile(config, FACE_FILES[face]);
    FcConfigDestroy(config);
    return files;
}

// Cairo's faces read their files through their own FreeType library: Cairo renders from any thread,
// locking only the face it draws with, while the metrics faces are ours under our lock. Like Cairo's
// own, the library lives as long as the process.
FT_Library drawingLibrary()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// The FreeType face a Cairo face draws with, kept until Cairo lets go of the last face that uses it.
using SharedFace = std::shared_ptr<FT_FaceRec_>;
const cairo_user_data_key_t kSharedFaceKey {};

// Faces open on first use, from whichever thread draws first, and close when Cairo lets go of
// them; FreeType lists a library's faces without a lock of its own.
std::mutex& drawingLibraryLock()
{
    static std::mutex lock;
    return lock;
}

SharedFace openDrawingFace(const FoundFile& file)
{
    std::lock_guard lock(drawingLibraryLock());
    auto* library = drawingLibrary();
    FT_Face face = library ? FontFile::openFace(library, file.path, file.index) : nullptr;
    if (!face)
        return nullptr;
    return SharedFace(face, [](FT_Face closed) {
        std::lock_guard closing(drawingLibraryLock());
        FT_Done_Face(closed);
    });
}

// The pattern hands Cairo the face itself, with the file's options; a face Cairo opened from a
// file name would map the whole file (FontFile).
cairo_font_face_t* drawingFaceFor(const SharedFace& shared, const FoundFile& file, bool embolden, bool bitmaps)
{
    if (!shared) {
        kit::log::warning("text drawing: cannot load " + file.path);
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddFTFace(pattern, FC_FT_FACE, shared.get());
    if (embolden)
        FcPatternAddBool(pattern, FC_EMBOLDEN, FcTrue);
    if (bitmaps) // The colour emoji are bitmaps only, which Cairo leaves out unless asked.
        FcPatternAddBool(pattern, FC_EMBEDDED_BITMAP, FcTrue);
    auto* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    auto* kept = new SharedFace(shared);
    if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS
        && cairo_font_face_set_user_data(face, &kSharedFaceKey, kept,
               [](void* data) { delete static_cast<SharedFace*>(data); })
            == CAIRO_STATUS_SUCCESS)
        return face;
    delete kept;
    cairo_font_face_destroy(face);
    kit::log::warning("text drawing: cannot load " + file.path);
    return nullptr;
}

std::string codePointName(char32_t codePoint)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

} // namespace

FaceStyle faceStyleOf(const kit::ui::Font& font)
{
    if (font.bold)
        return font.italic ? FaceStyle::BoldItalic : FaceStyle::Bold;
    return font.italic ? FaceStyle::Italic : FaceStyle::Regular;
}

struct FontFaces::State {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::array<FoundFile, FACE_COUNT> files;
    std::array<FT_Face, FACE_COUNT> faces {};
    std::array<double, FACE_COUNT> unitsPerEm {};
    std::array<GlyphTable, STYLE_COUNT> glyphs;
    // Per face, as drawn in regular text and in bold text (only the CJK face differs).
    // Opened when first drawn with: a face reads its tables as it opens, and a start draws few.
    std::array<std::array<cairo_font_face_t*, 2>, FACE_COUNT> drawingFaces {};
    std::array<std::once_flag, FACE_COUNT> drawingFacesOpened;
    // Per style, the faces a character is looked for in, in order.
    std::array<std::vector<Face>, STYLE_COUNT> chains;
    std::unordered_set<char32_t> missing;

    // Loads `face` from its file, when found.
    void load(Face face, const std::optional<FoundFile>& file);
    // The faces Cairo draws `face` with, in regular and in bold text, opened on first use.
    const std::array<cairo_font_face_t*, 2>& drawingFacesOf(Face face);

    // The system font's face for the style: its own, or the regular one standing in for it.
    FT_Face systemFace(FaceStyle style) const
    {
        auto own = faces[static_cast<std::size_t>(style)];
        return own ? own : faces[SANS];
    }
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
    auto files = m_state->library ? findFiles() : std::array<std::optional<FoundFile>, FACE_COUNT> {};
    for (std::uint8_t face = 0; m_state->library && face < FACE_COUNT; ++face)
        m_state->load(static_cast<Face>(face), files[face]);
    for (std::size_t style = 0; style < STYLE_COUNT; ++style) {
        auto own = static_cast<Face>(style);
        for (auto face : { m_state->faces[own] ? own : SANS, CJK, EMOJI }) {
            if (m_state->faces[face])
                m_state->chains[style].push_back(face);
        }
        for (char32_t codePoint = 0; codePoint < ASCII_END; ++codePoint)
            m_ascii[style][codePoint] = glyphBeyondAscii(codePoint, static_cast<FaceStyle>(style));
    }
}

void FontFaces::State::load(Face face, const std::optional<FoundFile>& file)
{
    const auto& wanted = FACE_FILES[face];
    auto name = std::string(wanted.family) + " " + wanted.style;
    if (!file) {
        kit::log::warning("text metrics: fontconfig lists no " + std::string(wanted.file) + " for " + name);
        return;
    }
    FT_Face loaded = FontFile::openFace(library, file->path, file->index);
    if (!loaded) {
        kit::log::warning("text metrics: cannot load " + file->path + " for " + name);
        return;
    }
    // Bitmap-only faces (the emoji) report no units per em; their header has them.
    auto* header = static_cast<TT_Header*>(FT_Get_Sfnt_Table(loaded, FT_SFNT_HEAD));
    auto units = header ? header->Units_Per_EM : loaded->units_per_EM;
    if (units == 0) {
        kit::log::warning("text metrics: " + file->path + " has no units per em");
        FT_Done_Face(loaded);
        return;
    }
    faces[face] = loaded;
    unitsPerEm[face] = units;
    files[face] = *file;
}

const std::array<cairo_font_face_t*, 2>& FontFaces::State::drawingFacesOf(Face face)
{
    std::call_once(drawingFacesOpened[face], [this, face] {
        if (!faces[face])
            return;
        // The CJK face's bold is drawn from the same FreeType face, so one file is read for both.
        auto drawn = openDrawingFace(files[face]);
        drawingFaces[face][0] = drawingFaceFor(drawn, files[face], false, face == EMOJI);
        drawingFaces[face][1] = face == CJK ? drawingFaceFor(drawn, files[face], true, false) : nullptr;
    });
    return drawingFaces[face];
}

FontFaces::~FontFaces()
{
    for (const auto& styles : m_state->drawingFaces) {
        for (auto face : styles) {
            if (face)
                cairo_font_face_destroy(face);
        }
    }
    for (auto face : m_state->faces) {
        if (face)
            FT_Done_Face(face);
    }
    if (m_state->library)
        FT_Done_FreeType(m_state->library);
}

FaceGlyph FontFaces::glyphBeyondAscii(char32_t codePoint, FaceStyle style)
{
    if (isControl(codePoint) || isInvisible(codePoint))
        return { 0, 0, FaceGlyph::NO_FACE };
    const auto& chain = m_state->chains[static_cast<std::size_t>(style)];
    double missingAdvance = chain.empty() ? NO_FACE_ADVANCE : MISSING_GLYPH_ADVANCE;
    if (codePoint > LAST_CODE_POINT) // No face has a glyph there.
        return { missingAdvance, 0, FaceGlyph::NO_FACE };
    auto& table = m_state->glyphs[static_cast<std::size_t>(style)];
    if (auto known = table.find(codePoint))
        return *known;
    std::lock_guard lock(m_state->mutex);
    if (auto known = table.find(codePoint)) // Found by another thread meanwhile.
        return *known;
    FaceGlyph glyph { missingAdvance, 0, FaceGlyph::NO_FACE };
    for (auto face : chain) {
        auto* ftFace = m_state->faces[face];
        auto index = FT_Get_Char_Index(ftFace, codePoint);
        FT_Fixed units = 0;
        if (index == 0 || FT_Get_Advance(ftFace, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &units) != 0)
            continue;
        glyph = { static_cast<double>(units) / m_state->unitsPerEm[face], static_cast<std::uint16_t>(index), face };
        break;
    }
    if (!glyph.drawn() && !chain.empty() && m_state->missing.insert(codePoint).second)
        kit::log::warning("text: no face has a glyph for " + codePointName(codePoint));
    table.store(codePoint, glyph);
    return unpack(pack(glyph)); // As every later reader sees it.
}

double FontFaces::ascender(FaceStyle style) const
{
    auto face = m_state->systemFace(style);
    return face ? static_cast<double>(face->ascender) / face->units_per_EM : FALLBACK_ASCENDER;
}

double FontFaces::descender(FaceStyle style) const
{
    auto face = m_state->systemFace(style);
    return face ? -static_cast<double>(face->descender) / face->units_per_EM : FALLBACK_DESCENDER;
}

// From each face's header, which bitmap-only faces have as well.
double FontFaces::inkAbove(FaceStyle style) const
{
    double above = FALLBACK_ASCENDER;
    for (auto face : m_state->chains[static_cast<std::size_t>(style)]) {
        if (auto* header = static_cast<TT_Header*>(FT_Get_Sfnt_Table(m_state->faces[face], FT_SFNT_HEAD)))
            above = std::max(above, header->yMax / m_state->unitsPerEm[face]);
    }
    return above;
}

double FontFaces::inkBelow(FaceStyle style) const
{
    double below = FALLBACK_DESCENDER;
    for (auto face : m_state->chains[static_cast<std::size_t>(style)]) {
        if (auto* header = static_cast<TT_Header*>(FT_Get_Sfnt_Table(m_state->faces[face], FT_SFNT_HEAD)))
            below = std::max(below, -header->yMin / m_state->unitsPerEm[face]);
    }
    return below;
}

cairo_font_face_t* FontFaces::drawingFace(std::uint8_t face, FaceStyle style) const
{
    if (face >= FACE_COUNT)
        return nullptr;
    bool bold = style == FaceStyle::Bold || style == FaceStyle::BoldItalic;
    const auto& faces = m_state->drawingFacesOf(static_cast<Face>(face));
    return bold && faces[1] ? faces[1] : faces[0];
}

bool FontFaces::drawsInColour(std::uint8_t face) const
{
    return face == EMOJI;
}

std::string FontFaces::filePath(std::uint8_t face) const
{
    return face < FACE_COUNT ? m_state->files[face].path : "";
}

} // namespace kit::media
