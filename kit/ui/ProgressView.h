/*
 * Holds what a progress bar shows: its fraction, a style fixed at construction, and optional tints
 * and images. The tint and image setters hand the member and its new value to changeShown, while
 * setProgress has its own body because it must limit the value first. A tint that was never set
 * stays an empty optional, distinct from any chosen color.
 */
#pragma once

// A progress bar: a fraction from 0 to 1 (values outside are pinned to the ends).

#include "kit/ui/View.h"

#include <optional>

namespace kit::ui {

class Image;

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
public:
    static std::shared_ptr<ProgressView> create(ProgressViewStyle style = ProgressViewStyle::Default);
    explicit ProgressView(ProgressViewStyle style);

    ProgressViewStyle progressViewStyle() const { return m_style; }
    double progress() const { return m_progress; }
    // The fraction changes at once, whatever `animated` says.
    void setProgress(double progress, bool animated = false);
    const std::optional<Color>& progressTintColor() const { return m_progressTintColor; }
    void setProgressTintColor(Color color) { changeShown(m_progressTintColor, std::move(color)); }
    const std::optional<Color>& trackTintColor() const { return m_trackTintColor; }
    void setTrackTintColor(Color color) { changeShown(m_trackTintColor, std::move(color)); }
    const std::shared_ptr<Image>& progressImage() const { return m_progressImage; }
    void setProgressImage(std::shared_ptr<Image> image) { changeShown(m_progressImage, std::move(image)); }
    const std::shared_ptr<Image>& trackImage() const { return m_trackImage; }
    void setTrackImage(std::shared_ptr<Image> image) { changeShown(m_trackImage, std::move(image)); }

    std::vector<std::string> debugAttributes() const override;

private:
    ProgressViewStyle m_style;
    double m_progress = 0;
    // The setters take a plain Color, so a tint once set can be replaced but not emptied again.
    std::optional<Color> m_progressTintColor;
    std::optional<Color> m_trackTintColor;
    std::shared_ptr<Image> m_progressImage;
    std::shared_ptr<Image> m_trackImage;
};

} // namespace kit::ui
