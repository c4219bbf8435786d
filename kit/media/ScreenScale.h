#pragma once

// The main screen's scale (pixels per point): 2 on the phones the system targets. Image contexts
// asked for scale 0 and named images with "@2x" variants use it. The screen model of the view
// layer sets it; tests may change it and must restore it.

namespace kit::media {

double mainScreenScale();
void setMainScreenScale(double scale);

} // namespace kit::media
