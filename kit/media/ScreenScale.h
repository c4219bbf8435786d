#pragma once

// The main screen's scale (pixels per point), as image code needs it: image contexts asked for
// scale 0 and named images with "@2x" variants use it. It is the configured device's scale (2 on
// the phones the system targets); setting it reconfigures the device with that scale.

namespace kit::media {

double mainScreenScale();
void setMainScreenScale(double scale);

} // namespace kit::media
