#pragma once

// The terms a visitor accepts before registering: the bundle text "disclaimer.txt" (UTF-16 with a
// byte-order mark), shown read-only over the whole screen. A missing or unreadable file shows nothing.

#include "kit/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <string>

namespace zelmora {

class DisclaimerViewController final : public kit::ui::ViewController {
public:
    static std::shared_ptr<DisclaimerViewController> create();
    DisclaimerViewController();

    void viewDidLoad() override;

    // The file's text as UTF-8; the empty text when it cannot be read or decoded.
    static std::string disclaimerText(const std::filesystem::path& file);
};

} // namespace zelmora
