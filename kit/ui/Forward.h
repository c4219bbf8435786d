#pragma once

// Declarations of kit::ui types, for headers that only name them.

namespace kit::ui {

struct Point;
struct Size;
struct Rect;
struct EdgeInsets;
struct AffineTransform;
struct Color;
struct Font;
class Image;
class DrawingContext;
class Layer;
class Responder;
class View;
class Control;
class Button;
class Label;
class ImageView;
class Window;
class ViewController;
class NavigationController;
class TabBarController;

} // namespace kit::ui
