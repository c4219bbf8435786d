#pragma once

// One mail of the service itself: the subject in a header, the HTML body in a web view filling the
// one row. Opened from the mail lists for the service's system accounts and from the chat screen
// for service messages. A link tapped in the body opens outside the application, and only when it
// is a web address (http or https); the body stays.

#include "Handoff/MailAdminReader.h"
#include "Parent/ATViewController.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/ui/WebView.h"

#include <memory>
#include <string>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class Mail;

class MailAdminViewController final : public ATViewController,
                                      public MailAdminReader,
                                      public kit::ui::TableViewDataSource,
                                      public kit::ui::TableViewDelegate,
                                      public kit::ui::WebViewDelegate {
public:
    static constexpr int32_t kAdTag = 106;
    static constexpr double kSubjectWidth = 280;
    static constexpr double kSubjectMaxHeight = 1000;
    static constexpr double kRowHeightLoss = 42;

    static std::shared_ptr<MailAdminViewController> create();
    MailAdminViewController();
    ~MailAdminViewController() override;

    // The height of the subject wrapped by words within 280 points at 17 points.
    static double subjectHeight(const std::string& subject);

    void viewDidLoad() override;

    // With the administrator flag (adm=1), and without it.
    void showMailInfo(const std::string& mailId) override;
    void showMailInfoEx(const std::string& mailId);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    double heightForHeaderInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::View> viewForHeaderInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    bool webViewShouldStartLoadWithRequest(kit::ui::WebView& webView, const kit::UrlRequest& request,
        kit::ui::WebViewNavigationType type) override;

    // The mail shown; its body goes into a web view, whose page the platform does not let one read.
    const std::shared_ptr<Mail>& curMail() const { return m_curMail; }

private:
    void showMail(const kit::Value& value, bool textContent);

    std::shared_ptr<Mail> m_curMail;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<kit::ui::WebView> m_webView;
};

} // namespace zelmora
