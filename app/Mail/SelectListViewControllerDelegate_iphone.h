#pragma once

#include <string>

namespace zelmora {

// Receives the text picked in a SelectListViewController_iphone.
class SelectListViewControllerDelegate_iphone {
public:
    virtual ~SelectListViewControllerDelegate_iphone() = default;
    virtual void onDidSelecte(const std::string& text) = 0;
};

} // namespace zelmora
