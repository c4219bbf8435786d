/*
 * Keeps the two bar button backgrounds in one shared pair that the setters replace and the getters
 * read by reference.
 */
#include "kit/ui/BarButtonAppearance.h"

#include "kit/media/Image.h"

namespace kit::ui {

namespace {

struct Backgrounds {
    std::shared_ptr<Image> item;
    std::shared_ptr<Image> backButton;
};

Backgrounds& backgrounds()
{
    // Made on first use, with both pictures null until a setter runs.
    static Backgrounds shared;
    return shared;
}

} // namespace

void BarButtonAppearance::setBackgroundImage(std::shared_ptr<Image> image) { backgrounds().item = std::move(image); }

const std::shared_ptr<Image>& BarButtonAppearance::backgroundImage() { return backgrounds().item; }

void BarButtonAppearance::setBackButtonBackgroundImage(std::shared_ptr<Image> image)
{
    backgrounds().backButton = std::move(image);
}

const std::shared_ptr<Image>& BarButtonAppearance::backButtonBackgroundImage() { return backgrounds().backButton; }

// Assigning an empty pair drops both references, so the getters return null again.
void BarButtonAppearance::reset() { backgrounds() = {}; }

} // namespace kit::ui
