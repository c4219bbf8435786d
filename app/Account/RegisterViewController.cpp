/*
 * Runs the registration form, from typing and picking to sending. The table rows show what m_form
 * holds; the pickers, the note cell and the photo write into m_form, while account, password and
 * nickname stay in their text fields until doRegister reads them. doRegister lets m_form check the
 * values and then hands over to m_completion, which sees the network results before the base class
 * does and works on this screen through the register... methods at the end. The open-identity
 * record and the mobile number must be set before the view loads, because viewDidLoad arranges the
 * fields by them once.
 */
#include "Account/RegisterViewController.h"

#include "Account/DatePickerViewController.h"
#include "Account/RegisterScreens.h"
#include "Common/TextViewCell.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/UIImage+Resize.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/PhotoPicker.h"
#include "Handoff/PropertyPicker.h"
#include "Handoff/ScreenRegistry.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/graphics/GeometryValue.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace zelmora {

namespace {

using kit::ui::Image;

// Two reuse identifiers keep the note cell, which is of another class, from being handed out for a
// plain row. The note's identifier also comes back as cellID in the text callbacks.
constexpr const char* kValueCellId = "Cell";
constexpr const char* kNoteCellId = "noteCell";
constexpr double kFieldShift = 13; // Closes the gap of the hidden password field.
// buildTable takes 80 off this, so the table starts at 150, below the progress bar that ends at
// 125.
constexpr double kTableTop = 230;

std::shared_ptr<kit::ui::TextField> formField(kit::ui::Rect frame, const char* placeholderKey, kit::ui::ReturnKeyType returnKey)
{
    auto field = kit::ui::TextField::create(frame);
    field->setBorderStyle(kit::ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder(kit::localized(placeholderKey));
    field->setEnablesReturnKeyAutomatically(true);
    field->setReturnKeyType(returnKey);
    return field;
}

void moveDown(kit::ui::View& view, double by)
{
    auto frame = view.frame();
    view.setFrame({ frame.x(), frame.y() + by, frame.width(), frame.height() });
}

kit::ui::Color patternColour()
{
    return kit::ui::Color::colorWithPatternImage(Image::imageNamed("home_background.png"));
}

// The picked photo as the upload takes it: no larger than the screen size it was taken for.
std::shared_ptr<Image> fittedAvatar(const std::shared_ptr<Image>& image)
{
    auto size = image->size();
    // Both sides have to fit: a picture that is low enough but too wide is still resized.
    if (size.width <= RegisterViewController::kAvatarFitSize.width && size.height <= RegisterViewController::kAvatarFitSize.height)
        return image;
    auto fitted = rvk_imageByResizingToSize(image, RegisterViewController::kAvatarFitSize, true, false);
    // If resizing gives no image, the photo is used at its own size rather than lost.
    return fitted ? fitted : image;
}

} // namespace

std::shared_ptr<RegisterViewController> RegisterViewController::create()
{
    return std::make_shared<RegisterViewController>();
}

RegisterViewController::RegisterViewController()
    : m_completion(m_form, *this)
{
    setTitle(kit::localized("reg_title"));
}

RegisterViewController::~RegisterViewController()
{
    // Results are delivered to this screen's tHttpAsyncAction... methods, so no action may go on
    // running once it is gone.
    actionQueue()->stopAllActions();
}

void RegisterViewController::loadView()
{
    ATViewController::loadView();
    layOutBelowTheBars(); // The form scrolls its rows to offsets reckoned from the top of its view.
    auto root = view();
    m_scrollView = kit::ui::ScrollView::create(root->bounds());
    m_scrollView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    root->addSubview(m_scrollView);
    buildAvatar(*m_scrollView);
    buildFields(*m_scrollView);
    buildTable(*m_scrollView);
}

void RegisterViewController::buildAvatar(kit::ui::View& content)
{
    m_avatarBtn = kit::ui::Button::create({ 10, 10, 80, 80 });
    m_avatarBtn->setImage(Image::imageNamed("add-photo.png"));
    m_avatarBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, &RegisterViewController::selectAvatar));
    content.addSubview(m_avatarBtn);
    m_avatarTip = kit::ui::Label::create({ 10, 92, 80, 20 });
    m_avatarTip->setFont(kit::ui::Font::systemFont(12));
    m_avatarTip->setBackgroundColor(kit::ui::Color::clear());
    content.addSubview(m_avatarTip);
    m_uploadProgress = kit::ui::ProgressView::create(kit::ui::ProgressViewStyle::Bar);
    m_uploadProgress->setFrame({ 10, 116, 80, 9 });
    content.addSubview(m_uploadProgress);
}

// The fields are 36 high and start 46 apart, which leaves gaps of 10. The return keys (Next, Next,
// Done) announce the steps textFieldShouldReturn takes, so a change of order has to be made in
// both places.
void RegisterViewController::buildFields(kit::ui::View& content)
{
    m_accountText = formField({ 100, 10, 210, 36 }, "reg_account_placeholder", kit::ui::ReturnKeyType::Next);
    m_accountText->setKeyboardType(kit::ui::KeyboardType::EmailAddress);
    m_passwordText = formField({ 100, 56, 210, 36 }, "reg_password_placeholder", kit::ui::ReturnKeyType::Next);
    m_passwordText->setSecureTextEntry(true);
    m_nickNameText = formField({ 100, 102, 210, 36 }, "reg_nickname_placeholder", kit::ui::ReturnKeyType::Done);
    for (const auto& field : { m_accountText, m_passwordText, m_nickNameText })
        content.addSubview(field);
}

void RegisterViewController::buildTable(kit::ui::View& content)
{
    // The table does not scroll by itself; the outer scroll view moves the whole form. Its height
    // must therefore hold all rows at once, here nine plain rows' worth and the note row, and has
    // to grow when rows are added.
    double height = 7 * kRowHeight + kNoteRowHeight + 2 * kRowHeight;
    m_detailTable = kit::ui::TableView::create({ 0, kTableTop - 80, kContentSize.width, height }, kit::ui::TableViewStyle::Grouped);
    m_detailTable->setScrollEnabled(false);
    content.addSubview(m_detailTable);
}

void RegisterViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    if (RegisterScreens::isVersion7OrLater())
        m_detailTable->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("reg_user_doreg"),
        kit::ui::BarButtonItemStyle::Done, [weak = weakSelf<RegisterViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->doRegister();
        }));
    m_properPickerViewCtr = ScreenRegistry::shared().makeScreen(ScreenRequest("PropertyPickerViewController"));
    // The picker is kept only if the screen made is also a PropertyPicker. Otherwise both pointers
    // end up null, so a check of m_properPicker also covers m_properPickerViewCtr, which
    // showPropertyPicker relies on.
    m_properPicker = std::dynamic_pointer_cast<PropertyPicker>(m_properPickerViewCtr);
    if (m_properPicker)
        m_properPicker->setDelegate(weakSelf<RegisterViewController>());
    else
        m_properPickerViewCtr.reset();
    m_uploadProgress->setHidden(true);
    m_scrollView->setContentSize(kContentSize);
    m_scrollView->setBackgroundColor(patternColour());
    auto tableBackground = kit::ui::View::create(m_detailTable->bounds());
    tableBackground->setBackgroundColor(patternColour());
    m_detailTable->setBackgroundView(tableBackground);
    m_avatarTip->setText(kit::localized("photo_avatar_add"));
    // Row titles are looked up by row number, so the order of profileKeys is the order of the
    // rows.
    for (const auto& key : RegisterForm::profileKeys())
        m_profilesArray.push_back(kit::localized(key));
    observeKeyboard();
    setUpFields();
    if (m_form.isOpenIdentity())
        setUpOpenIdentity();
    // Connected last: by the first reload the titles are filled in and an open identity's sex has
    // been taken over, so the rows show them at once.
    m_detailTable->setDataSource(weakSelf<RegisterViewController>());
    m_detailTable->setDelegate(weakSelf<RegisterViewController>());
    m_detailTable->reloadData();
    statTrackerEvent("RegisterBegin", "RegisterBegin");
}

void RegisterViewController::observeKeyboard()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    // The notification center outlives the screen, so the handlers hold it weakly and do nothing
    // when it is gone.
    m_keyboardDidShow = center.addObserver(kit::ui::KeyboardDidShowNotification,
        [weak = weakSelf<RegisterViewController>()](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->keyboardDidShow(note);
        });
    m_keyboardDidHide = center.addObserver(kit::ui::KeyboardDidHideNotification,
        [weak = weakSelf<RegisterViewController>()](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->keyboardDidHide(note);
        });
}

void RegisterViewController::setUpFields()
{
    // The number is locked because doRegister reads the account back from this field; what is sent
    // is thus the number the form was opened with.
    if (m_form.isMobileRegister) {
        m_accountText->setText(m_form.phoneNumber);
        m_accountText->setEnabled(false);
    }
    for (const auto& field : { m_accountText, m_passwordText, m_nickNameText })
        field->setDelegate(weakSelf<RegisterViewController>());
}

void RegisterViewController::setUpOpenIdentity()
{
    setTitle(kit::localized("reg_title_openId"));
    m_form.takeOpenIdentitySex();
    // The password comes from the record and goes into the hidden field, so doRegister reads and
    // checks it like a typed one. A record without the entry leaves it empty.
    m_passwordText->setText(getWholeStringValueForKey(m_form.openIdMesDict, "mpass", ""));
    m_passwordText->setHidden(true);
    m_nickNameText->setText(getStringValueForKey(m_form.openIdMesDict, "nickname", ""));
    // With the password field hidden, account and nickname would stand 56 points apart (46 to
    // 102). Moving each by 13 towards the other puts the account at 23 to 59 and the nickname at
    // 89 to 125, a gap of 30.
    moveDown(*m_accountText, kFieldShift);
    moveDown(*m_nickNameText, -kFieldShift);
}

int RegisterViewController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    return RegisterForm::kRowCount;
}

std::string RegisterViewController::titleForHeaderInSection(kit::ui::TableView&, int)
{
    return kit::localized("reg_tip");
}

double RegisterViewController::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    return indexPath.row == RegisterForm::kNoteRow ? kNoteRowHeight : kRowHeight;
}

std::shared_ptr<kit::ui::TableViewCell> RegisterViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    if (indexPath.row == RegisterForm::kNoteRow)
        return noteCell(tableView);
    return valueCell(tableView, indexPath.row);
}

std::shared_ptr<kit::ui::TableViewCell> RegisterViewController::valueCell(kit::ui::TableView& tableView, int row)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kValueCellId);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Value1, kValueCellId);
        cell->setAccessoryType(kit::ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    // A reused cell still carries another row's texts, so both are set every time; a row without a
    // title gets an empty one.
    cell->textLabel()->setText(size_t(row) < m_profilesArray.size() ? m_profilesArray[size_t(row)] : std::string());
    cell->detailTextLabel()->setText(m_form.descriptionValueFor(row));
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> RegisterViewController::noteCell(kit::ui::TableView& tableView)
{
    auto cell = tableView.dequeueReusableCell<TextViewCell>(kNoteCellId);
    // Identifier, delegate and selection style are set once per cell, while the text is refilled
    // on every call. What is typed survives a reload only because textContentChange stores each
    // change in tempNote.
    if (!cell) {
        cell = TextViewCell::create(kNoteCellId);
        cell->createLayoutEx();
        cell->setCellID(kNoteCellId);
        cell->setContentDelegate(weakSelf<RegisterViewController>());
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    }
    cell->theTextView()->setText(m_form.tempNote);
    return cell;
}

// Null before the table exists or while the table has no note cell to give, so callers have to
// test the result.
std::shared_ptr<kit::ui::TextView> RegisterViewController::noteTextView() const
{
    if (!m_detailTable)
        return nullptr;
    auto cell = std::dynamic_pointer_cast<TextViewCell>(m_detailTable->cellForRowAtIndexPath({ 0, RegisterForm::kNoteRow }));
    return cell ? cell->theTextView() : nullptr;
}

void RegisterViewController::didSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    int row = indexPath.row;
    // Touching the note row or one below it leaves the keyboard as it is.
    if (row < RegisterForm::kNoteRow)
        hideKeyboard();
    // Brings the touched row up, clear of the picker at the bottom. Row 0 scrolls to 90, which
    // puts the table's top (150) 60 points below the view's top, and each further row adds one row
    // height.
    m_scrollView->setContentOffset({ 0, kRowHeight * row + 90 });
    if (row == RegisterForm::kBirthdayRow)
        return openBirthdayPicker();
    auto code = RegisterForm::propertyCodeForRow(row);
    // A row without a property code has nothing to pick, so a picker left open by another row is
    // closed.
    if (!code)
        return hidePropertyPicker();
    if (!m_properPicker)
        return;
    // The picker is put on screen, and its view thereby loaded, before it is filled with the row's
    // choices and current values.
    showPropertyPicker();
    auto [value, secondValue] = m_form.pickerValuesForRow(row);
    m_properPicker->quickSetupDataSource(*code, false, value, secondValue);
}

void RegisterViewController::openBirthdayPicker()
{
    // Taken away first, or it would still lie over the form when the visitor comes back from the
    // date screen. The chosen date arrives in setValue.
    hidePropertyPicker();
    auto picker = DatePickerViewController::create();
    picker->setEditedPropertyDisplayName(kit::localized("birthday_config"));
    picker->setSourceController(weakSelf<RegisterViewController>());
    picker->setEditedDate(m_form.birthdayDate());
    if (auto navigation = navigationController())
        navigation->pushViewController(picker, true);
}

// Call only when m_properPicker is set. The picker is added to the root view and not to the scroll
// view, so it stays at the bottom while the form scrolls; its frame is reckoned anew from the
// bounds each time.
void RegisterViewController::showPropertyPicker()
{
    auto pickerView = m_properPickerViewCtr->view();
    auto bounds = view()->bounds();
    pickerView->setFrame({ 0, bounds.height() - kPickerHeight, bounds.width(), kPickerHeight });
    view()->addSubview(pickerView);
}

void RegisterViewController::hidePropertyPicker()
{
    // Asking for view() would load the picker's view just to remove it, so one that was never
    // shown is left alone.
    if (m_properPickerViewCtr && m_properPickerViewCtr->isViewLoaded())
        m_properPickerViewCtr->view()->removeFromSuperview();
}

void RegisterViewController::didSelectValue(const std::string& value, const std::string& secondValue, int propertyTag)
{
    // The form stores the choice and answers which row it belongs to, so only that row is drawn
    // again.
    int row = m_form.didSelectValue(value, secondValue, propertyTag);
    m_detailTable->reloadRowsAtIndexPaths({ { 0, row } }, kit::ui::TableViewRowAnimation::None);
}

void RegisterViewController::didCloseByUser()
{
    hidePropertyPicker();
}

// The property name is ignored, since the birthday is the one value this form edits through the
// date screen.
void RegisterViewController::setValue(kit::Date date, const std::optional<std::string>&)
{
    m_form.setBirthday(date);
    m_detailTable->reloadData();
}

void RegisterViewController::textContentBegin(const std::string&, const std::string& cellID)
{
    // The hint is ordinary text in tempNote, recognised by comparing it with its localized
    // wording. It is cleared in the form as well as in the view, or the next reload would bring it
    // back; a note already written is left as it stands.
    if (cellID != kNoteCellId || m_form.tempNote != kit::localized("reg_note_tip"))
        return;
    m_form.tempNote.clear();
    if (auto textView = noteTextView())
        textView->setText({});
}

void RegisterViewController::textContentChange(const std::string& text, const std::string& cellID)
{
    if (cellID == kNoteCellId)
        m_form.tempNote = text;
}

bool RegisterViewController::textFieldShouldReturn(kit::ui::TextField& textField)
{
    if (&textField == m_accountText.get())
        (m_passwordText->isHidden() ? m_nickNameText : m_passwordText)->becomeFirstResponder();
    else if (&textField == m_passwordText.get())
        m_nickNameText->becomeFirstResponder();
    else if (&textField == m_nickNameText.get())
        m_nickNameText->resignFirstResponder();
    return true;
}

void RegisterViewController::hideKeyboard()
{
    for (const auto& field : { m_accountText, m_passwordText, m_nickNameText })
        field->resignFirstResponder();
    if (auto textView = noteTextView())
        textView->resignFirstResponder();
}

void RegisterViewController::keyboardDidShow(const kit::Notification& note)
{
    // Picker and keyboard both take the bottom of the screen, so one gives way to the other.
    hidePropertyPicker();
    const kit::Value* begin = kit::findValue(note.userInfo, kit::ui::KeyboardFrameBeginUserInfoKey);
    // If the notification carries no frame, the height counts as 0 and the content just gets its
    // base height. A keyboard of 216 points adds 216, so the lowest rows can be scrolled above it.
    double keyboardHeight = begin ? kit::ui::rectValue(*begin).height() : 0;
    m_scrollView->setContentSize({ kContentSize.width, kKeyboardContentHeight + keyboardHeight });
    auto textView = noteTextView();
    // The note lies far down the form and needs scrolling to; the text fields are at the top. The
    // offset is set after the content size, which first makes the room for it.
    if (textView && textView->isFirstResponder())
        m_scrollView->setContentOffset({ 0, RegisterScreens::isVersion7OrLater() ? 420.0 : 480.0 });
}

void RegisterViewController::keyboardDidHide(const kit::Notification&)
{
    m_scrollView->setContentSize({ kContentSize.width, kKeyboardContentHeight });
}

void RegisterViewController::doRegister()
{
    hideKeyboard();
    hidePropertyPicker();
    const std::string& account = m_accountText->text();
    const std::string& password = m_passwordText->text();
    const std::string& nickname = m_nickNameText->text();
    // The check answers the key of the message for the first value that fails, or nothing when all
    // pass. A failure ends here with nothing sent.
    if (auto failed = m_form.firstFailedCheck(account, password, nickname))
        return showFailedAlert(kit::localized(*failed));
    // Done only after the checks, so a failed attempt leaves the hint standing in the note.
    m_form.clearUntouchedNote();
    m_completion.dealRegister2(account, password, nickname);
}

// The camera or the library, then the filter step; the view may be rebuilt meanwhile, so the
// fields' texts are kept and put back with the photo.
void RegisterViewController::selectAvatar()
{
    keepFieldTexts();
    PhotoPicker::Settings settings;
    settings.rootViewController = weakSelf<kit::ui::ViewController>();
    settings.sourceType = PhotoPicker::kSourceAsk;
    settings.ipadPresentRect = m_avatarBtn->frame();
    settings.useFilter = true;
    settings.actionSheetTitle = kit::localized("upload_avatar_title");
    settings.finished = [weak = weakSelf<RegisterViewController>()](std::shared_ptr<Image> image) {
        auto self = weak.lock();
        // Finishing without an image leaves the present photo and the fields untouched.
        if (self && image)
            self->setAvatar(fittedAvatar(image));
    };
    (void)PhotoPicker::pick(std::move(settings));
}

// An empty field does not overwrite its copy, so a text kept at an earlier photo choice is still
// there if the fields have been emptied since.
void RegisterViewController::keepFieldTexts()
{
    if (!m_accountText->text().empty())
        m_tempEmail = m_accountText->text();
    if (!m_passwordText->text().empty())
        m_tempPassword = m_passwordText->text();
    if (!m_nickNameText->text().empty())
        m_tempNickname = m_nickNameText->text();
}

void RegisterViewController::restoreFieldTexts()
{
    auto restore = [](kit::ui::TextField& field, const std::string& copy) {
        // An empty copy must not wipe a text: with copy "" and field "abc" the field stays, with
        // copy "abc" and field "" it becomes "abc".
        if (!copy.empty() || field.text().empty())
            field.setText(copy);
    };
    restore(*m_accountText, m_tempEmail);
    restore(*m_passwordText, m_tempPassword);
    restore(*m_nickNameText, m_tempNickname);
}

void RegisterViewController::setAvatar(std::shared_ptr<kit::ui::Image> image)
{
    // The form takes its share of the image first, because the next line moves the pointer away.
    m_form.imageAvatar = image;
    m_avatarBtn->setImage(std::move(image));
    m_avatarTip->setHidden(true);
    restoreFieldTexts();
}

void RegisterViewController::clickReadButton()
{
    RegisterScreens::pushDisclaimer(*this);
}

void RegisterViewController::cancelLogin()
{
    if (auto services = AppDelegateServices::current())
        services->dismissAddtionNav(false);
}

// The completion goes first and answers whether the result was one of its own; the base class gets
// only what it turns down.
void RegisterViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    auto keepAlive = sharedSelf<RegisterViewController>(); // The hand-over releases this screen.
    if (!m_completion.tHttpAsyncActionSucess(catalog, value))
        ATViewController::tHttpAsyncActionSucess(catalog, value);
}

void RegisterViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // Held for the same reason as on success: the screen must outlast the call even if handling
    // the failure lets go of it.
    auto keepAlive = sharedSelf<RegisterViewController>();
    if (!m_completion.tHttpAsyncActionFailed(catalog, err))
        ATViewController::tHttpAsyncActionFailed(catalog, err);
}

void RegisterViewController::tHttpAsyncActionSent(uint32_t catalog, int32_t bytes, int32_t expectedBytesToSend)
{
    m_completion.tHttpAsyncActionSent(catalog, bytes, expectedBytesToSend);
}

HttpAsyncActionQueue& RegisterViewController::registerActionQueue()
{
    return *actionQueue();
}

void RegisterViewController::registerUploadProgress(std::optional<float> progress)
{
    // No value hides the bar. A progress of 0 is a value, so the bar shows from the very start of
    // an upload.
    m_uploadProgress->setHidden(!progress);
    if (progress)
        m_uploadProgress->setProgress(*progress);
}

void RegisterViewController::registerReplaceScreens(std::shared_ptr<kit::ui::ViewController> next)
{
    if (auto navigation = navigationController())
        navigation->setViewControllers({ std::move(next) }, true);
}

} // namespace zelmora
