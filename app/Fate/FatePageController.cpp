/*
 * Shows one matched member in a single-row table, with a button to keep the match and one to give
 * it up. setUserWithDic fills the member from a service reply; without one the table is empty and
 * keeping does nothing. Keeping sends a greeting: success leaves the page, while retcode -1 offers
 * products, and the outcome of a purchase can send the greeting again. Giving up reports the
 * discard and leaves without waiting for a reply.
 */
#include "Fate/FatePageController.h"

#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/UserInfoCell.h"
#include "Extends/NSDictionary+Additions.h"
#include "Fate/FindFateRequests.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MemberScreens.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr Size kButtonSize { 130, 27 };

} // namespace

FatePageController::FatePageController(Look look)
    : m_look(look)
{
    setTitle(kit::localized("more_findfate"));
}

FatePageController::~FatePageController()
{
    if (actionQueue())
        actionQueue()->stopAllActions();
}

void FatePageController::setUserWithDic(const kit::Value& reply)
{
    const kit::Value* info = kit::findValue(reply, "person_info");
    // A negative uid would wrap to a huge unsigned number, so -5 is raised to 0 before the cast.
    const uint32_t uid = uint32_t(std::max(getIntValueForKey(reply, "uid", 0), 0));
    m_fateUser = FateMemberRecord::read(info && info->is_object() ? *info : kit::Value::object(), uid);
}

void FatePageController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // With no extended edges, the page's coordinates start below the navigation bar instead of
    // under it.
    if (std::floor(foundationVersionNumber()) > 993)
        setEdgesForExtendedLayout(RectEdge::None);
    view()->setBackgroundColor(Color::whiteColor());
    // This handler and the two button handlers hold the page weakly; a strong capture would make
    // the page and its own controls keep each other alive.
    navigationItem()->setLeftBarButtonItem(BarButtonItem::create(title(), BarButtonItemStyle::Plain,
        [weak = weakSelf<FatePageController>()](BarButtonItem&) {
            if (auto self = weak.lock())
                self->goBack();
        }));
    // The layout has to run before the buttons are made, because its result is their top edge.
    const double y = layOut();
    const double width = view()->bounds().width();
    auto retainButton = makeButton(10, y, kit::localized("more_finfate_save"));
    retainButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<FatePageController>()] {
        if (auto self = weak.lock())
            self->clickOnRetainFate();
    });
    // The 140 is the button's width of 130 plus a margin of 10: on a view 320 wide it spans 180 to
    // 310, mirroring the left button.
    auto abandonButton = makeButton(width - 140, y, kit::localized(m_look.abandonTitle));
    abandonButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<FatePageController>()] {
        if (auto self = weak.lock())
            self->clickOnAbandonFate();
    });
}

// Keeps the table in m_tableView, which appImageDidLoad dereferences without a check, so the table
// must exist before an avatar can finish loading.
std::shared_ptr<TableView> FatePageController::makeTable(Rect frame)
{
    m_tableView = TableView::create(frame, TableViewStyle::Plain);
    m_tableView->setScrollEnabled(false);
    m_tableView->setSeparatorColor(Color::clear());
    m_tableView->setDataSource(sharedSelf<FatePageController>());
    m_tableView->setDelegate(sharedSelf<FatePageController>());
    view()->addSubview(m_tableView);
    return m_tableView;
}

std::shared_ptr<ImageView> FatePageController::makePicture(double y)
{
    // Leaves 11 points on the left and 12 on the right, and scales the height with the width: a
    // view 320 wide gives a picture of 297 by 140.
    const double w = view()->bounds().width() - 23;
    auto pictureView = ImageView::create({ 11, y, w, w * 140 / 297 });
    pictureView->setImage(Image::imageNamed("more_findfate_hintBg"));
    view()->addSubview(pictureView);
    return pictureView;
}

std::shared_ptr<Label> FatePageController::pictureLabel(Rect frame)
{
    auto label = Label::create(frame);
    label->setFont(Font::systemFont(12));
    label->setTextColor(Color::rgb255(153, 36, 58));
    label->setBackgroundColor(Color::clear());
    return label;
}

// Measures the text before creating the label, wrapping at 160 points, so the frame fits the text.
// The font here must match the one set in pictureLabel, or the measured size would be wrong. The
// label is returned without a parent, so the caller adds it to a view.
std::shared_ptr<Label> FatePageController::wrappedPictureLabel(Point origin, const std::string& text)
{
    const Size size = TextMeasurer::sizeOfText(text, Font::systemFont(12), { 160, 100 }, LineBreakMode::WordWrap);
    auto label = pictureLabel({ origin, size });
    label->setNumberOfLines(0);
    label->setText(text);
    return label;
}

std::shared_ptr<Button> FatePageController::makeButton(double x, double y, const std::string& title)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({ { x, y }, kButtonSize });
    auto background = Image::imageNamed("btn_tip_normal");
    // The caps of 10 points keep the picture's corners unstretched; if the picture can't be
    // loaded, the button simply has no background.
    button->setBackgroundImage(background ? background->stretchableImageWithLeftCapWidth(10, 10) : nullptr);
    button->setTitle(title);
    button->setTitle(title, ControlState::Highlighted);
    button->setTitleColor(Color::whiteColor());
    button->setTitleColor(Color::whiteColor(), ControlState::Highlighted);
    button->titleLabel()->setFont(Font::boldSystemFont(16));
    view()->addSubview(button);
    return button;
}

// Keep and give up

void FatePageController::clickOnRetainFate()
{
    // This first send carries the findfate marker, which resendFate leaves out.
    if (m_fateUser)
        beginSendFate(m_fateUser->uid, 0, std::nullopt, false, { { "findfate", "1" } }, adTag());
}

void FatePageController::sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog)
{
    ATViewController::sendFateSuccessed(sender, toSayHiUid, toSayHiCatalog);
    popToEntry();
}

void FatePageController::sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog,
    const std::string& error, int retcode)
{
    ATViewController::sendFateFailed(sender, toSayHiUid, toSayHiCatalog, error, retcode);
    // Just retcode -1 with a known member opens the product offer; for other codes this class adds
    // nothing to the base handling.
    if (retcode == -1 && m_fateUser)
        popupProductsToBuyFor(kFateProducts, m_fateUser->uid);
}

void FatePageController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // The type is copied before the product is moved into the base call, since the pointer is
    // empty afterwards.
    const std::string type = product ? product->type : std::string();
    ATViewController::purchaseSuccessed(engine, std::move(product));
    resendFate(FateRetrySuffix::afterPurchase(type));
}

void FatePageController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    const std::string type = product ? product->type : std::string();
    ATViewController::purchaseFailed(engine, std::move(product), error);
    // A failed purchase can still lead to another send: the type and error decide whether there is
    // a suffix, and without one nothing is sent.
    if (auto suffix = FateRetrySuffix::afterFailedPurchase(type, error))
        resendFate(*suffix);
}

// The marker went with the first greeting; the service knows the fate already.
void FatePageController::resendFate(const ParameterList& suffix)
{
    if (m_fateUser)
        beginSendFate(m_fateUser->uid, 0, std::nullopt, true, suffix, adTag());
}

void FatePageController::clickOnAbandonFate()
{
    if (m_fateUser) {
        // The discard goes through the application's services rather than the page's action queue,
        // which the destructor stops once the page is gone.
        if (auto services = AppDelegateServices::current())
            services->discardFindFate(FindFateRequests::discardFate(FindFateRequester::current(), m_fateUser->uid));
    }
    popToEntry();
}

void FatePageController::goBack()
{
    popToEntry();
}

// Returns to the screen directly above the root, skipping whatever lies between: from a stack of
// root, entry, search and this page, it lands on entry. A stack holding just the root is left
// alone.
void FatePageController::popToEntry()
{
    auto navigation = navigationController();
    if (navigation && navigation->viewControllers().size() > 1)
        navigation->popToViewController(navigation->viewControllers()[1], true);
}

// The member row

int FatePageController::numberOfRowsInSection(TableView&, int)
{
    return m_fateUser ? 1 : 0;
}

double FatePageController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kRowHeight;
}

std::shared_ptr<TableViewCell> FatePageController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<UserInfoCell>(m_look.cellIdentifier);
    // Style and layout are set once, when a cell is created; a reused cell just receives the
    // member and its avatar again.
    if (!cell) {
        cell = UserInfoCell::create(TableViewCellStyle::Default, m_look.cellIdentifier);
        cell->setType(m_look.rowStyle);
        cell->createLayout();
    }
    cell->setUserInfo(m_fateUser);
    m_avatars.rowLaidOut(tableView, m_fateUser, indexPath, downloadDelegate());
    return cell;
}

void FatePageController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (m_fateUser)
        pushRegisteredScreen(MemberScreens::profile(m_fateUser, uint32_t(kDefaultAdTag)));
}

void FatePageController::appImageDidLoad(IndexPath indexPath)
{
    m_avatars.appImageDidLoad(*m_tableView, indexPath);
}

// Hands out a weak reference, so a download still running does not keep the page alive.
std::weak_ptr<IconDownloaderDelegate> FatePageController::downloadDelegate()
{
    return std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<FatePageController>());
}

} // namespace zelmora
