#pragma once

// The gift offer laid over the window before a gift is given to `sendUid`. It asks for the gifts
// the member owns and can give now: with some, it is done at once with outcome 2 and those gifts
// grouped; without, a panel slides up with the "gift" intercept products, a store button and a
// cancel button; a failed request ends with outcome 1 (the store). It opens nothing itself: it
// removes its view and tells its delegate, which acts on the outcome. Taps while the panel slides
// are not taken.

#include "Gift/GifDownloaderQueueDelegate.h"
#include "Gift/GiftBaseViewController.h"
#include "Gift/GiftInterceptViewDelegate.h"
#include "Handoff/GiftIntercept.h"

#include <memory>
#include <vector>

namespace zelmora {

class GifDownloaderQueue;
class GiftInterceptView;

class GiftInterceptViewController final : public GiftBaseViewController,
                                          public GiftIntercept,
                                          public GiftInterceptViewDelegate,
                                          public GifDownloaderQueueDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kSlideTime = 0.3;

    static std::shared_ptr<GiftInterceptViewController> create(GiftIntercept::Settings settings);
    explicit GiftInterceptViewController(Private);
    ~GiftInterceptViewController() override;

    void viewDidLoad() override;

    void getCanUseGift();
    void createGiftInterceptView(std::vector<std::shared_ptr<Gift>> gifts);
    void showGiftInterceptView();
    void closeGiftInterceptView();
    void interceptDone();

    void giftInterceptViewTaped(GiftInterceptView& view, const std::shared_ptr<Gift>& gift,
        int giftInterceptType) override;
    void doneTaskWithTag(uint32_t tag, const std::string& identifier, const std::string& urlString,
        const ImageList& imagesAry, double duration) override;

    // The hand-off.
    std::shared_ptr<kit::ui::View> interceptView() override { return view(); }
    uint32_t sendUid() const override { return GiftBaseViewController::sendUid(); }
    int giftInterceptType() const override { return m_giftInterceptType; }
    std::vector<std::shared_ptr<GiftType>> accountArray() const override { return m_accountArray; }
    int productIndex() const override { return m_productIndex; }
    void cancelForDisappearingScreen() override;
    void clearScreenDelegate() override { m_delegate.reset(); }

    void setDelegate(std::weak_ptr<GiftInterceptViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void listReturn(const kit::Value& reply) override { getCanUseGiftReturn(reply); }
    void listFailed(const std::string&) override { getCanUseGiftFailed(); }
    void getCanUseGiftReturn(const kit::Value& reply);
    void getCanUseGiftFailed();

    std::weak_ptr<GiftInterceptViewControllerDelegate> m_delegate;
    std::shared_ptr<GiftInterceptView> m_giftInterceptView;
    std::shared_ptr<kit::ui::View> m_maskView;
    int m_giftInterceptType = kCancelled;
    std::shared_ptr<GifDownloaderQueue> m_gifDownloaderQueue;
    std::vector<std::shared_ptr<GiftType>> m_accountArray;
    int m_productIndex = 0;
    bool m_done = false;
};

} // namespace zelmora
