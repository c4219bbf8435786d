#pragma once

// Shows an image, or cycles through animation images. An image view takes no touches unless told
// to. Created with an image, it takes the image's size. It keeps its pictures at no more pixels than
// it shows them with (KeptImage), at the largest zoom of a scroll view it lies in.

#include "kit/foundation/RunLoop.h"
#include "kit/ui/KeptImage.h"
#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit::ui {

class FrameSequence;
class Image;

class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(Rect frame = {});
    static std::shared_ptr<ImageView> create(std::shared_ptr<Image> image, std::shared_ptr<Image> highlightedImage = nullptr);
    explicit ImageView(Rect frame = {});
    ~ImageView() override;

    const std::shared_ptr<Image>& image() const { return m_image.image(); }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return m_highlightedImage.image(); }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { changeShown(m_highlighted, highlighted); }
    // The image shown now.
    std::shared_ptr<Image> displayedImage() const;
    // What the screen shows of it at the display's frame time: while animating, the frame then.
    std::shared_ptr<Image> shownImage() const;

    const std::vector<std::shared_ptr<Image>>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
    // One cycle through the images; 0 means 1/30 s per image.
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    // 0 repeats for ever.
    int animationRepeatCount() const { return m_animationRepeatCount; }
    void setAnimationRepeatCount(int count) { m_animationRepeatCount = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    // Where an image of `image` points goes in `box` for a content mode.
    static Rect placedRect(ContentMode mode, Size image, Rect box);
    Rect paintedBounds() const override;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    std::vector<std::string> debugAttributes() const override;

private:
    // The points `image` covers on the screen, at the largest zoom of a scroll view it lies in.
    Size drawnSize(const Image& image) const;
    void keep(KeptImage& kept, std::shared_ptr<Image> image);
    void fitAnimationImages();

    KeptImage m_image;
    KeptImage m_highlightedImage;
    std::vector<KeptImage> m_animationFrames;
    std::vector<std::shared_ptr<Image>> m_animationImages; // What m_animationFrames keep.
    double m_animationDuration = 0;
    int m_animationRepeatCount = 0;
    RunLoop::TaskId m_animationEnd = 0;
    std::shared_ptr<FrameSequence> m_frames;
    bool m_highlighted = false;
    bool m_animating = false;
};

} // namespace kit::ui
