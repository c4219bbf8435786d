#pragma once

// How lines of text sit between the left and right edges of their rectangle.

namespace kit::ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

} // namespace kit::ui
