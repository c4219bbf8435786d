#include "Mail/MailAdminViewController.h"

#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/ShownText.h"
#include "Mail/MailRequests.h"
#include "Modal/Mail.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/net/UrlRequest.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::IndexPath;
using kit::ui::TableView;

namespace {

constexpr const char* kMailAdminCellId = "Cell";

Font subjectFont()
{
    return Font::systemFont(17);
}

std::string mailText(const kit::Value& value, std::string_view key, bool asText)
{
    if (asText)
        return getStringValueForKey(value, key, "");
    const auto* found = kit::findValue(value, key);
    if (!found || found->is_null())
        return {};
    std::string text = found->is_string() ? found->get<std::string>() : found->dump();
    ShownText::cut(text);
    return text;
}

} // namespace

std::shared_ptr<MailAdminViewController> MailAdminViewController::create()
{
    return std::make_shared<MailAdminViewController>();
}

MailAdminViewController::MailAdminViewController()
    : m_curMail(std::make_shared<Mail>())
{
    setTitle(kit::localized("mail_admin_title"));
    setAdTag(kAdTag);
}

MailAdminViewController::~MailAdminViewController()
{
    cancelAllActions();
    if (m_webView)
        m_webView->setDelegate({});
}

double MailAdminViewController::subjectHeight(const std::string& subject)
{
    if (subject.empty())
        return 0;
    return kit::ui::TextMeasurer::sizeOfText(subject, subjectFont(), { kSubjectWidth, kSubjectMaxHeight },
        kit::ui::LineBreakMode::WordWrap)
        .height;
}

void MailAdminViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    auto bounds = view()->bounds();
    view()->setBackgroundColor(Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background.png")));
    m_tableView = TableView::create({ 0, 5, bounds.width(), bounds.height() - 7 });
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(
        std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<MailAdminViewController>()));
    m_tableView->setDelegate(
        std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<MailAdminViewController>()));
    view()->addSubview(m_tableView);
}

void MailAdminViewController::showMailInfo(const std::string& mailId)
{
    showWaitingView(std::nullopt);
    auto request = MailRequests::showAdminMail(MailRequester::current(), mailId, true);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MailAdminViewController::showMailInfoEx(const std::string& mailId)
{
    showWaitingView(std::nullopt);
    auto request = MailRequests::showAdminMail(MailRequester::current(), mailId, false);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MailAdminViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    if (catalog == MailRequests::CATALOG_ADMIN_MAIL)
        return showMail(value, false);
    if (catalog == MailRequests::CATALOG_ADMIN_MAIL_EX && getIntValueForKey(value, "retcode", -1) >= 0)
        showMail(value, true);
}

void MailAdminViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // Both readers tell why the mail stays blank.
    showFailedAlert(err);
}

void MailAdminViewController::showMail(const kit::Value& value, bool textContent)
{
    auto mail = std::make_shared<Mail>();
    std::string subject = mailText(value, "subject", textContent);
    if (!subject.empty())
        mail->subject = kit::format(kit::localized("mail_subject_format").c_str(), subject);
    mail->content = mailText(value, "content", textContent);
    m_curMail = std::move(mail);
    if (m_tableView)
        m_tableView->reloadData();
}

// The table

int MailAdminViewController::numberOfRowsInSection(TableView&, int)
{
    return m_curMail->subject.empty() ? 0 : 1;
}

double MailAdminViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return view()->bounds().height() - kRowHeightLoss;
}

double MailAdminViewController::heightForHeaderInSection(TableView&, int)
{
    double height = subjectHeight(m_curMail->subject);
    return height > 0 ? height + 20 : 0;
}

std::shared_ptr<kit::ui::View> MailAdminViewController::viewForHeaderInSection(TableView&, int)
{
    double height = subjectHeight(m_curMail->subject);
    if (height <= 0)
        return nullptr;
    double width = view()->bounds().width();
    auto header = kit::ui::View::create({ 0, 0, width, height + 20 });
    header->setBackgroundColor(Color::clear());
    auto image = kit::ui::ImageView::create(
        kit::ui::Image::imageNamed("adminMail_head")->stretchableImageWithLeftCapWidth(160, 60));
    image->setFrame(header->bounds());
    header->addSubview(image);
    auto label = kit::ui::Label::create({ 20, 10, width - 40, height });
    label->setFont(subjectFont());
    label->setNumberOfLines(0);
    label->setLineBreakMode(kit::ui::LineBreakMode::WordWrap);
    label->setBackgroundColor(Color::clear());
    label->setText(m_curMail->subject);
    header->addSubview(label);
    return header;
}

std::shared_ptr<kit::ui::TableViewCell> MailAdminViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kMailAdminCellId);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kMailAdminCellId);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        auto content = cell->contentView();
        auto follow = kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight;
        auto body = kit::ui::ImageView::create(
            kit::ui::Image::imageNamed("adminMail_body")->stretchableImageWithLeftCapWidth(160, 3));
        body->setFrame(content->bounds());
        body->setAutoresizingMask(follow);
        content->addSubview(body);
        auto size = content->bounds();
        m_webView = kit::ui::WebView::create({ 11, 0, size.width() - 22, size.height() - 1 });
        m_webView->setAutoresizingMask(follow);
        m_webView->setOpaque(false);
        m_webView->setBackgroundColor(Color::clear());
        m_webView->setScalesPageToFit(false);
        m_webView->setDelegate(
            std::static_pointer_cast<kit::ui::WebViewDelegate>(sharedSelf<MailAdminViewController>()));
        content->addSubview(m_webView);
    }
    if (m_webView)
        m_webView->loadHTMLString(m_curMail->content, std::nullopt);
    return cell;
}

bool MailAdminViewController::webViewShouldStartLoadWithRequest(kit::ui::WebView&, const kit::UrlRequest& request,
    kit::ui::WebViewNavigationType type)
{
    if (type != kit::ui::WebViewNavigationType::LinkClicked)
        return true;
    // Only web addresses leave the application; any other scheme from a mail body is dropped.
    if (request.url && (request.url->scheme() == "http" || request.url->scheme() == "https"))
        kit::ui::Application::sharedApplication().openURL(request.url->absoluteString());
    return false;
}

} // namespace zelmora
