#pragma once

// The match home, tab 0: a deck of large photo cards of recommended members, 30 a page from the
// location service by a server cursor. The member swipes from card to card; a tap on a card opens
// the member's profile, a tap on its say-hi button greets through the greeting sender (a visitor is
// asked to sign in first), and a successful greeting slides the deck on. The first page loads on
// sign-in or from the empty view's refresh button; the end of a page loads the next one for a
// signed-in member. Every reply replaces the whole deck. A page too small to fill the deck asks for
// the next one by itself, once, and only when its cursor moved on: a service that keeps answering
// small pages, or the same cursor, must not keep the deck asking without the member. A paging ad
// banner of screen 0 lies over the top once it has ads.

#include "Common/JumpCodes.h"
#include "Fate/MatchScrollViewDelegate.h"
#include "Handoff/ZMAdViewDelegate.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/AlertView.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelmora {

class AdBanner;
class MatchNullView;
class MatchScrollView;
class UserInfo;

class MatchViewController2 final : public ATViewController,
                                   public MatchScrollViewDatasource,
                                   public MatchScrollViewDelegate,
                                   public ZMAdViewDelegate,
                                   public kit::ui::AlertViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kAdTag = JumpCode::MatchTab;
    static constexpr int kLoginAlertTag = 11;

    static std::shared_ptr<MatchViewController2> create();
    explicit MatchViewController2(Private);
    ~MatchViewController2() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // From the start of the deck, dropping any request under way.
    void refreshMatchData();
    void loadMatchUsers(uint32_t cursor);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    std::shared_ptr<UserInfo> userAtIndex(MatchScrollView&, uint32_t index) override;
    void didClickPageAtIndex(MatchScrollView&, uint32_t index) override;
    void didClickFateAtIndex(MatchScrollView&, uint32_t index) override;
    bool handlesReachingTheEnd() const override { return true; }
    void didReachTheEnd(MatchScrollView&) override;
    void didScrollToNext(MatchScrollView&) override;
    void didScrollToPrev(MatchScrollView&) override;

    void sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog) override;
    void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::string& error,
        int retcode) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;

    void adViewIsReadyToShow() override;
    void adViewIsReadyToQuit() override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

private:
    void processSignEvent(const kit::Notification& note);
    void loadPage(uint32_t cursor, bool followUp);
    void loadMatchUsersReturn(const kit::Value& value);
    void showNullView();
    void hideNullView();
    void putUnderTipBox(std::shared_ptr<kit::ui::View> shown);
    void sendFate();
    void resendFate(const ParameterList& additionalParams);
    void nofityNeedLogin();
    void startBanner();

    std::shared_ptr<MatchScrollView> m_matchScrollView;
    std::shared_ptr<AdBanner> m_bannerView;
    uint32_t m_lastCuror = 0;
    uint32_t m_askedCursor = 0;     // The cursor of the page asked for last.
    bool m_pageIsFollowUp = false;  // That page was asked for by the deck itself, not by the member.
    bool m_followUpAllowed = false; // The page on show may still ask for the next by itself.
    bool m_fillingDeck = false;     // The deck is being filled from a reply, without the member.
    std::vector<std::shared_ptr<UserInfo>> m_entries;
    std::shared_ptr<UserInfo> m_actionUser;
    std::shared_ptr<MatchNullView> m_matchNullView;
    kit::ObserverToken m_signStateObserver; // Declared last: goes first.
};

} // namespace zelmora
