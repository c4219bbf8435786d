#pragma once

// The main screen's scale (pixels per point), as image code needs it: image contexts asked for
// scale 0 and named images with "@2x" variants use it. The configured device sets it (2 on the
// phones the system targets); image tests may set it alone.

namespace kit::media {

double mainScreenScale();
// Scales of 0 or less are ignored.
void setMainScreenScale(double scale);

} // namespace kit::media
