#pragma once

// The empty-list view of the gift screens: after a failed load "connect_err_list" with
// "no_connect", else the screen's own empty text and picture.

#include <memory>

namespace zelmora {

class EmptyContentView;

class GiftPlaceholder {
public:
    static std::shared_ptr<EmptyContentView> make(double width, double height, const char* imageName);
    static void show(EmptyContentView& view, bool connectError, const char* emptyKey, const char* emptyImage);
};

} // namespace zelmora
