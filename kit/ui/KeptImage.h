#pragma once

// What a view keeps of a picture it shows. Pictures come from anywhere, hostile hosts among them,
// and a view shows one at the size the view is given, so it keeps no more pixels than drawing the
// picture there needs at the screen's scale (an eighth more a side at most): a larger picture is
// kept scaled down, its size in points unchanged, so that it lays out and draws as it would have.
// The picture given is only watched: a view that grows takes its pixels again while anyone else
// still holds it.
//
// Kept as given: pictures of the bundle (the named cache holds them anyway), pictures with cap
// insets (drawn piece by piece) and placeholders.

#include "kit/graphics/Geometry.h"

#include <memory>

namespace kit::ui {

class Image;

class KeptImage {
public:
    // The screen pictures are kept for, read on the main thread for work elsewhere.
    struct ScreenPixels {
        Size size;
        double scale = 1;
        static ScreenPixels main();
    };

    // `drawn`: the size in points the picture covers on the screen; empty while the view has no
    // size, when the screen's size stands in, as no view shows more.
    void set(std::shared_ptr<Image> image, Size drawn);
    // For a view whose size changed.
    void fit(Size drawn);
    const std::shared_ptr<Image>& image() const { return m_kept; }

    // `image`, or a copy of it scaled down to the pixels that cover `drawn` at the screen's scale.
    // A sliver stretched over a box of another shape keeps no more than a screen along its long
    // side.
    static std::shared_ptr<Image> bounded(const std::shared_ptr<Image>& image, Size drawn);
    // The same for `screen`: safe on any thread.
    static std::shared_ptr<Image> bounded(const std::shared_ptr<Image>& image, Size drawn, const ScreenPixels& screen);

private:
    std::shared_ptr<Image> m_kept;
    std::weak_ptr<Image> m_given;
};

} // namespace kit::ui
