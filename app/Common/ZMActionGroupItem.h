#pragma once

// One group of products on an action sheet: a title, a layout type (2: two buttons a row, else
// one), the products and the handler that hears the chosen one.

#include "Modal/ProductInfo.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class ZMActionGroupItem {
public:
    static constexpr int kTwoPerRow = 2;
    static constexpr double kRowHeight = 43;

    // 18 without a title; else the title's height in the system font 14 wrapped to 210 points.
    double heightForTitle() const;
    size_t rows() const;

    std::optional<std::string> title;
    int type = 0;
    std::function<void(const ProductInfo&)> action;
    std::vector<ProductInfo> subItems;
};

} // namespace zelmora
