#pragma once

// A card listing groups of products as coloured buttons, with a close button at the top right.
// A product button's tag is 1000 × group + product (a group holds fewer than 1000 products), so
// one action finds the group's handler and the product. Choosing a product calls its group's
// handler once and closes the sheet; the close button closes it without calling anything.
// Showing, queueing and dismissing are the modal alert component's.

#include "Modal/ProductInfo.h"

#include "kit/ui/ModalAlertView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class Control;
class Image;
class ImageView;
}

namespace zelmora {

class ZMActionGroupItem;

class ZMActionSheet : public kit::ui::ModalAlertView {
public:
    static constexpr double kCardWidth = 320;
    static constexpr int kBackgroundImageTag = 1005;
    static constexpr int kTagsPerGroup = 1000;

    static std::shared_ptr<ZMActionSheet> create();
    ZMActionSheet() = default;

    void addGroupWithTitle(std::optional<std::string> title, int type, std::vector<ProductInfo> subItems,
        std::function<void(const ProductInfo&)> handler);

    const std::shared_ptr<kit::ui::Image>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<kit::ui::Image> image);

    // The action of the product buttons.
    void buttonAction(kit::ui::Control& button);

    double preferredHeight() const override;
    void validateLayout() override;
    void setup() override;
    void teardown() override;

private:
    void setupBackgroundImageView();
    void setupGroupViews();
    void setupCloseButton();
    void wireProductButton(kit::ui::Control& button);
    void close();

    std::vector<std::shared_ptr<ZMActionGroupItem>> m_groups;
    std::shared_ptr<kit::ui::Image> m_backgroundImage;
    std::shared_ptr<kit::ui::ImageView> m_backgroundImageView;
};

} // namespace zelmora
