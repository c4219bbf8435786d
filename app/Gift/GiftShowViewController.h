#pragma once

// The gift show: one gift large over the window, with its animated picture and a button that, by
// the show type and the receiver, gives the owned gift (type 0 with a receiver), buys it (type 0
// without one, type 1, any other) or is not there (type 2). A gift given away is written into the
// chat with the receiver, a success is shown and the show closes two seconds later; a purchase the
// engine completed closes it at once. The close button reports a failure with the empty text.

#include "Gift/GifDownloaderQueueDelegate.h"
#include "Gift/GiftBaseViewController.h"
#include "Gift/GiftShowViewDelegate.h"
#include "Handoff/GiftShow.h"

#include <memory>

namespace zelmora {

class GifDownloaderQueue;
class GiftShowView;
class TimerManager;

class GiftShowViewController final : public GiftBaseViewController,
                                     public GiftShow,
                                     public GiftShowViewDelegate,
                                     public GifDownloaderQueueDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kCloseDelay = 2.0;

    static std::shared_ptr<GiftShowViewController> create(GiftShow::Settings settings);
    explicit GiftShowViewController(Private);
    ~GiftShowViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The card's type for a show type and receiver.
    static int cardTypeFor(int giftShowViewType, uint32_t sendUid);

    std::shared_ptr<kit::ui::ViewController> giftShowController() override
    {
        return sharedSelf<GiftShowViewController>();
    }
    void clearScreenDelegate() override { m_delegate.reset(); }

    void giftShowViewClose(GiftShowView& view) override;
    void giftShowViewDone(GiftShowView& view, const std::shared_ptr<Gift>& gift) override;
    void sendGiftReturn(const kit::Value& reply) override;
    void showAlertAndDealSuccessedWithDelay(bool delay);
    void dealGiftSuccessed();
    void dealGiftFailed();

    void purchaseSended(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;

    void doneTaskWithTag(uint32_t tag, const std::string& identifier, const std::string& urlString,
        const ImageList& imagesAry, double duration) override;

    void setDelegate(std::weak_ptr<GiftShowViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void createGiftShowView();
    void removeFromWindow();

    std::shared_ptr<GiftShowView> m_giftShowView;
    std::shared_ptr<GifDownloaderQueue> m_gifDownloaderQueue;
    std::weak_ptr<GiftShowViewControllerDelegate> m_delegate;
    std::shared_ptr<TimerManager> m_timerManager1;
};

} // namespace zelmora
