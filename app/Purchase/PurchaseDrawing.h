#pragma once

// What the buy centre's drawn rows share: the orange sale tag and the service flags in the order
// the header draws them.

#include "kit/graphics/Geometry.h"

#include <array>
#include <string>
#include <string_view>

#include <memory>

namespace kit::ui {
class DrawingContext;
class Image;
class ImageView;
class TableView;
class View;
}

namespace zelmora {

struct ServiceFlag {
    int serviceId;
    const char* type;
    const char* image;
};

class PurchaseDrawing {
public:
    static const std::array<ServiceFlag, 6>& serviceFlags();
    // The group type of a service id; the empty text for ids no group sells.
    static std::string typeOfService(int serviceId);
    // The tag's text in white on an orange rounded tag whose top right ends at (x + width, y).
    static void drawSaleTag(kit::ui::DrawingContext& context, std::string_view text, double x, double y);
    static kit::ui::Size saleTagSize(std::string_view text);
    // A bundle image stretched from its middle, and a row background showing one.
    static std::shared_ptr<kit::ui::Image> stretchedImage(const char* name);
    static std::shared_ptr<kit::ui::ImageView> stretchedBackground(const char* name);
    // The plain table without separators on the patterned background that fills a product screen.
    static std::shared_ptr<kit::ui::TableView> addProductTable(kit::ui::View& root);
};

} // namespace zelmora
