#pragma once

// Declarations of kit::ui types, for headers that only name them.

namespace kit::ui {

struct Point;
struct Size;
struct Rect;
struct EdgeInsets;
struct Color;
struct Font;
class Image;
class DrawingContext;
class View;

} // namespace kit::ui
