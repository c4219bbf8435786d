#pragma once

// A FreeType face that reads its font file a piece at a time, where FT_New_Face maps the whole
// file. FreeType copies the tables it keeps (character map, metrics, glyph locations) and reads each
// glyph as it loads it; the file itself stays out of the process's memory. Mapped, a CJK face comes
// in page by page as text draws glyphs from all over its five megabytes.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace kit::media {

class FontFile {
public:
    // The face `index` of the file at `path` (as FT_Open_Face counts faces), or nullptr. FT_Done_Face
    // closes the file.
    static FT_Face openFace(FT_Library library, const std::string& path, long index);
};

} // namespace kit::media
