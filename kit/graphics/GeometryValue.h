#pragma once

// Geometry carried inside a kit::Value (keyboard frames in notification user information): a rect
// is a dictionary {"x", "y", "width", "height"}. Reading a value that is no such dictionary gives
// zeros, as the platform's CGRectValue of nil does.

#include "kit/foundation/Value.h"
#include "kit/graphics/Geometry.h"

namespace kit::ui {

inline Value valueWithRect(const Rect& rect)
{
    Value value = Value::object();
    value["x"] = rect.x();
    value["y"] = rect.y();
    value["width"] = rect.width();
    value["height"] = rect.height();
    return value;
}

inline Rect rectValue(const Value& value)
{
    auto number = [&](const char* key) {
        const Value* member = findValue(value, key);
        return member ? doubleValue(*member).value_or(0) : 0.0;
    };
    return { number("x"), number("y"), number("width"), number("height") };
}

} // namespace kit::ui
