#pragma once

// One picture page of the help guide.

#include "kit/ui/ViewController.h"

#include <memory>

namespace kit::ui {
class ImageView;
}

namespace zelmora {

class HelpPageViewController : public kit::ui::ViewController {
public:
    static std::shared_ptr<HelpPageViewController> create();

    void viewDidLoad() override;

    std::shared_ptr<kit::ui::ImageView> numberImage();

private:
    std::shared_ptr<kit::ui::ImageView> m_numberImage;
};

} // namespace zelmora
