#pragma once

// One mail box of the mail home (unread mail, inbox, outbox; the administrator box has no screen
// that makes it): the box's count, then pages of 15 rows of mail and of the service's advertising
// rows. A tap opens the row: an ad follows its jump code, mail of the service's system accounts
// opens in the administrator reader, mail that costs a stamp asks first, and a read request opens
// the reading screen. Reading unread mail lowers the member's unread counter and announces it with
// `ZelmoraNewMail`. Rows are deleted by a swipe or, in the edit mode the home's Edit button turns
// on, by selection and a confirmed delete.
//
// A read request and a stamp purchase remember the mail they were started for, and act on that
// mail when they answer, wherever its row has moved in the meantime.
//
// Embedded in the mail home, it pushes what it opens on the home's navigation controller.

#include "Mail/MailRows.h"
#include "Parent/RefreshTableViewController.h"

#include "kit/ui/ActionSheet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class EmptyContentView;
class LoadMoreCell;
class Mail;
class MailHomeViewController;
class TimerManager;

class MailListViewController final : public RefreshTableViewController, public kit::ui::ActionSheetDelegate {
public:
    static constexpr double kRowHeight = 65;
    static constexpr double kMoreRowHeight = 44;
    static constexpr double kDeleteBarHeight = 44;
    static constexpr double kRefreshAfterDeleteSeconds = 2.2;
    static constexpr double kNoticeSeconds = 1.5;
    static constexpr int kDeleteSheetTag = 2;
    static constexpr int kSelectAllButtonTag = 1102;
    static constexpr uint32_t kReadAlertTagBase = 100;

    static std::shared_ptr<MailListViewController> initMailBoxType(uint32_t type);
    explicit MailListViewController(uint32_t type);
    ~MailListViewController() override;

    // Mail of these members opens in the administrator reader.
    static bool isSystemAccount(uint32_t uid);
    static std::string titleKeyForBox(uint32_t type);
    // Boxes 0 and 1 keep unread mail that is free to read; every other mail may be deleted.
    bool isDeletable(const Mail& mail) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Loading.
    void forceRefreshMailList();
    void reloadTableViewDataSource() override;
    void loadMoreTableViewDataSource() override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    void freshViewWithConnectError(bool connectError);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    // Opening and reading.
    void openMailAtIndex(size_t row);
    void readMail(const std::shared_ptr<Mail>& mail);
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;

    // Edit mode and deletion.
    void enterEditMode();
    void enterNormalMode();
    bool isEditing() const { return m_tableEditing; }
    void selectAllMail();
    void deleteMails();
    void deleteMsgs();
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;

    // The table.
    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    std::optional<kit::ui::IndexPath> willSelectRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void commitEditingStyle(kit::ui::TableView& tableView, kit::ui::TableViewCellEditingStyle style,
        kit::ui::IndexPath indexPath) override;

    void setParentHomeViewCtr(std::weak_ptr<MailHomeViewController> home) { m_parentHomeViewCtr = std::move(home); }

private:
    bool isLoading() const;
    void requestCount();
    void requestPage();
    void countReturn(const kit::Value& value);
    void pageReturn(const kit::Value& value);
    void loadFailed();
    void showNotice(const std::string& key);
    void readReturn(const std::shared_ptr<Mail>& mail, const kit::Value& value);
    void deleteReturn(const kit::Value& value);
    void openAd(const std::shared_ptr<Mail>& mail);
    void openAdminMail(const std::shared_ptr<Mail>& mail);
    void askStamp(const std::shared_ptr<Mail>& mail);
    void openReader(const std::shared_ptr<Mail>& mail);
    void lowerUnreadCounter();
    void removeMail(const std::shared_ptr<Mail>& mail);
    void markHomeForFresh();
    void refreshWhenEmpty();
    void refreshWithWaiting();
    void push(std::shared_ptr<kit::ui::ViewController> screen);
    bool isLastReadAd(const kit::Value& element) const;
    std::shared_ptr<Mail> currentRow(const std::shared_ptr<Mail>& mail);
    bool isSelected(const std::shared_ptr<Mail>& mail) const;
    void toggleSelection(size_t row);
    void updateDeleteButton();
    void clearSelection();
    void removeSelectedRows();
    void buildDeleteBar();
    void refreshTableFrame();

    uint32_t m_mailListType = 0;
    MailRows m_mailsList;
    std::vector<std::shared_ptr<Mail>> m_dirtyMailsList;
    uint32_t m_pageIndex = 1;
    uint32_t m_pageCount = 1;
    bool m_showLoadMore = false;
    std::shared_ptr<Mail> m_loadMail;                         // The mail whose reading waits for a stamp purchase.
    std::map<uint32_t, std::shared_ptr<Mail>> m_readingMails; // By the catalog of its read request.
    bool m_deleteMore = false;
    bool m_tableEditing = false;
    bool m_selected = false;
    std::string m_lastReadAdMailId;
    std::weak_ptr<MailHomeViewController> m_parentHomeViewCtr;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::shared_ptr<LoadMoreCell> m_moreCell;
    std::shared_ptr<kit::ui::ImageView> m_deleteBtnBg;
    std::shared_ptr<kit::ui::ImageView> m_selectImageView;
    std::shared_ptr<kit::ui::Button> m_deleteMailsBtn;
    std::shared_ptr<TimerManager> m_refreshTimer;
};

} // namespace zelmora
