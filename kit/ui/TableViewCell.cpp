/*
 * Builds a table row from subviews that are made on first use, and places them. The accessors
 * create the content view, labels and image view; those and the setters for accessories and
 * backgrounds request a layout, in which layoutSubviews splits the row between content and
 * accessory and layoutLabels divides the content by style. Selection and highlight both end in
 * showSelection, which passes one combined state to the parts that exist. Separators are only
 * stored until drawSeparators is called with a context.
 */
#include "kit/ui/TableViewCell.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/CellAccessoryView.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <algorithm>

namespace kit::ui {

namespace {

// Space in points before the image or text, after the text, and on both sides of the accessory.
constexpr double margin = 15;

// The title takes the width its text needs and the value sits at the right edge, as wide as its
// text; when both do not fit, the title gives way down to a third of the row for the value.
void layOutValueCellLabels(Label* title, Label* value, double x, double width, double height)
{
    constexpr double gap = 6;
    // The box of a million points leaves the text unconstrained, so the width is what the text
    // wants. A missing label counts as 0.
    auto fitting = [](Label* label) { return label ? label->sizeThatFits({ 1e6, 1e6 }).width : 0.0; };
    const double valueFit = fitting(value);
    // The value is promised its own width or a third of the row, whichever is less. With width
    // 300, a title wanting 250 and a value wanting 120, the title gets min(250, 300 - 100 - 6) =
    // 194.
    const double titleWidth =
        std::max(0.0, std::min(fitting(title), width - std::min(valueFit, width / 3) - (valueFit > 0 ? gap : 0)));
    // The value may use all that the title leaves: 300 - 194 - 6 = 100 in that case, but its full
    // 120 beside a title of 50. The outer max keeps a very narrow row from giving negative widths.
    const double valueWidth = std::max(0.0, std::min(valueFit, width - titleWidth - gap));
    if (title)
        title->setFrame({ x, 0, titleWidth, height });
    if (value)
        value->setFrame({ x + width - valueWidth, 0, valueWidth, height });
}

} // namespace

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, std::string reuseIdentifier)
{
    return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect { 0, 0, 320, 44 })
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_style(style)
{
    setBackgroundColor(Color::whiteColor());
}

// Created on first request, so even a read can add the view to the cell.
std::shared_ptr<View> TableViewCell::contentView()
{
    if (!m_contentView) {
        m_contentView = View::create(bounds());
        // Not opaque, because the background views lie beneath it.
        m_contentView->setOpaque(false);
        // Counts the backgrounds already present, so the content goes just above them and below an
        // accessory added earlier: index 0, 1 or 2.
        size_t index = size_t(m_backgroundView != nullptr) + size_t(m_selectedBackgroundView != nullptr);
        insertSubview(m_contentView, index);
    }
    return m_contentView;
}

// Asking for the label creates it; code here that only needs to know whether there is one tests
// m_textLabel instead.
std::shared_ptr<Label> TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = Label::create();
        m_textLabel->setFont(Font::systemFont(18));
        // Comes into use when showSelection highlights the label.
        m_textLabel->setHighlightedTextColor(Color::whiteColor());
        contentView()->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = Label::create();
        bool subtitle = m_style == TableViewCellStyle::Subtitle;
        m_detailTextLabel->setFont(Font::systemFont(subtitle ? 12 : 17));
        m_detailTextLabel->setTextColor(subtitle ? Color::black() : Color::grayColor());
        m_detailTextLabel->setHighlightedTextColor(Color::whiteColor());
        if (m_style == TableViewCellStyle::Value1)
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
        contentView()->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = ImageView::create();
        contentView()->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView;
}

// The type is remembered even while a custom accessory view hides it, and shows once that view is
// set to null.
void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    m_accessoryType = type;
    updateAccessory();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    // Setting the same view again must not take it out of the cell first.
    if (m_accessoryView && m_accessoryView != view)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    updateAccessory();
}

// Rebuilds the accessory from the stored state. A custom view wins over the type, so at most one
// of the two is shown.
void TableViewCell::updateAccessory()
{
    if (m_standardAccessory)
        m_standardAccessory->removeFromSuperview();
    // Cleared before the choice below, since a custom view or the type None must leave it null for
    // accessoryWidth and layoutSubviews.
    m_standardAccessory.reset();
    if (m_accessoryView) {
        addSubview(m_accessoryView);
    } else if (m_accessoryType == TableViewCellAccessoryType::DetailDisclosureButton) {
        auto button = Button::buttonWithType(ButtonType::DetailDisclosure);
        // The size has to be set here: layoutSubviews moves the accessory but keeps the size it
        // finds.
        button->setFrame({ {}, CellAccessoryView::glyphSize(CellAccessoryGlyph::DetailButton) });
        button->setImage(CellAccessoryView::detailButtonImage());
        button->setAccessibilityLabel("More Info");
        // The cell owns the button and the button its action, so a strong capture would keep the
        // cell alive in a cycle. The table is looked up at the tap; without one the tap does
        // nothing.
        button->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<TableViewCell>()] {
            auto self = weak.lock();
            auto table = self ? self->tableView() : nullptr;
            if (table)
                table->accessoryButtonTappedForCell(*self);
        });
        m_standardAccessory = button;
    } else if (m_accessoryType != TableViewCellAccessoryType::None) {
        bool check = m_accessoryType == TableViewCellAccessoryType::Checkmark;
        m_standardAccessory = CellAccessoryView::create(
            check ? CellAccessoryGlyph::Checkmark : CellAccessoryGlyph::Chevron);
        m_standardAccessory->setAccessibilityLabel(check ? "checkmark" : "disclosure indicator");
    }
    if (m_standardAccessory)
        addSubview(m_standardAccessory);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    replaceHeldSubview(m_backgroundView, std::move(view), 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    // Goes above the plain background when there is one and to the very back otherwise.
    replaceHeldSubview(m_selectedBackgroundView, std::move(view), m_backgroundView ? 1 : 0);
    // Gives the new view the hidden state that fits the current selection, instead of waiting for
    // the next change.
    showSelection();
    setNeedsLayout();
}

// The animation flag is unused, so the new state shows at once.
void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    showSelection();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    showSelection();
}

// Either flag is enough to show the selection. With the style None the flags keep their values but
// nothing is highlighted. Changing the style alone does not come through here, so it shows at the
// next call.
void TableViewCell::showSelection()
{
    screenChanged(); // Subclasses draw the selection of their own too.
    bool shown = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!shown);
    if (m_textLabel)
        m_textLabel->setHighlighted(shown);
    if (m_detailTextLabel)
        m_detailTextLabel->setHighlighted(shown);
    if (m_imageView)
        m_imageView->setHighlighted(shown);
}

void TableViewCell::setSeparators(CellSeparators separators)
{
    changeShown(m_separators, std::move(separators));
}

void TableViewCell::drawSeparators(DrawingContext& context, double hairline) const
{
    Rect b = bounds();
    context.setFillColor(m_separators.color);
    if (m_separators.edgeAbove)
        context.fillRect({ 0, 0, b.width(), hairline });
    // The full-width edge replaces the inset line, so the two are not both drawn. In a 320 by 44
    // row with inset 15 and hairline 0.5, the inset line starts at (15, 43.5) and is 305 wide; an
    // inset of 320 or more draws nothing.
    if (m_separators.edgeBelow)
        context.fillRect({ 0, b.height() - hairline, b.width(), hairline });
    else if (auto inset = m_separators.insetBelow; inset && *inset < b.width())
        context.fillRect({ *inset, b.height() - hairline, b.width() - *inset, hairline });
}

// Climbs from the superview and stops at the nearest table; null while the cell is in none.
std::shared_ptr<TableView> TableViewCell::tableView() const
{
    for (auto view = superview(); view; view = view->superview()) {
        if (auto table = std::dynamic_pointer_cast<TableView>(view))
            return table;
    }
    return nullptr;
}

double TableViewCell::accessoryWidth() const
{
    auto accessory = m_accessoryView ? m_accessoryView : m_standardAccessory;
    // An accessory 10 wide takes 40 points, margins included; without one the content has the
    // whole row.
    return accessory ? accessory->frame().width() + 2 * margin : 0;
}

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);
    double accessory = accessoryWidth();
    Rect content { 0, 0, std::max(0.0, b.width() - accessory), b.height() };
    // Calls the accessor, so a cell that is laid out has a content view even if nobody asked for
    // one.
    contentView()->setFrame(content);
    if (auto view = m_accessoryView ? m_accessoryView : m_standardAccessory) {
        Size size = view->frame().size;
        // Keeps the size, centres it vertically and leaves a margin at the right: 10 wide in a 320
        // row starts at 295, 15 past the content's end at 280.
        view->setFrame({ b.width() - margin - size.width, (b.height() - size.height) / 2, size.width, size.height });
    }
    layoutLabels(content);
}

// Frames are relative to the content view, so only the size of the rectangle passed in matters.
void TableViewCell::layoutLabels(const Rect& content)
{
    double x = margin;
    // An image view without an image takes no room, and the text starts at the margin. An image 30
    // wide moves x from 15 to 60.
    if (m_imageView && m_imageView->image()) {
        Size size = m_imageView->image()->size();
        m_imageView->setFrame({ margin, (content.height() - size.height) / 2, size.width, size.height });
        x += size.width + margin;
    }
    double width = std::max(0.0, content.width() - x - margin);
    double h = content.height();
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame({ x, 0, width, h });
        break;
    case TableViewCellStyle::Subtitle:
        // Without a subtitle the title has the row to itself, in its middle, as in a plain row.
        if (m_textLabel && (!m_detailTextLabel || m_detailTextLabel->text().empty()))
            m_textLabel->setFrame({ x, 0, width, h });
        else if (m_textLabel)
            m_textLabel->setFrame({ x, h / 2 - 20, width, 20 });
        // In a row 44 high the title spans 2 to 22 and the subtitle 22 to 38, so they meet at the
        // middle.
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame({ x, h / 2, width, 16 });
        break;
    case TableViewCellStyle::Value1:
        layOutValueCellLabels(m_textLabel.get(), m_detailTextLabel.get(), x, width, h);
        break;
    // The title has a fixed column of 67 and the detail starts 6 points after it, hence the 73, so
    // details line up from row to row where x is the same.
    case TableViewCellStyle::Value2:
        if (m_textLabel)
            m_textLabel->setFrame({ x, 0, 67, h });
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame({ x + 73, 0, std::max(0.0, width - 73), h });
        break;
    }
}

std::vector<std::string> TableViewCell::debugAttributes() const
{
    auto words = View::debugAttributes();
    if (m_selected)
        words.push_back("selected");
    if (m_highlighted)
        words.push_back("highlighted");
    // The type is listed even when a custom accessory view is shown in its place.
    switch (m_accessoryType) {
    case TableViewCellAccessoryType::DisclosureIndicator:
        words.push_back("accessory=disclosure");
        break;
    case TableViewCellAccessoryType::DetailDisclosureButton:
        words.push_back("accessory=detail");
        break;
    case TableViewCellAccessoryType::Checkmark:
        words.push_back("accessory=checkmark");
        break;
    case TableViewCellAccessoryType::None:
        break;
    }
    return words;
}

} // namespace kit::ui
