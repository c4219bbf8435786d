/*
 * Shows each component as a column whose selected row is a label and whose other rows are drawn
 * around it. Row counts come from the data source on first use and are kept until a reload or a
 * new source, while titles are asked of the delegate at each layout and draw. Changes to the
 * source, delegate, rows or selection ask for a layout. That layout matches the labels to the
 * components and then asks for a redraw, which draws nothing while the two differ in number.
 */
#include "kit/ui/PickerView.h"

#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <algorithm>

namespace kit::ui {

namespace {

constexpr double selectedRowHeight = 44;

// The wheel's far rows fade into the picker's white towards its top and bottom edges.
void drawFade(DrawingContext& context, Rect rect, bool towardsTop)
{
    // A band as tall as the picker or taller leaves no room for a fade.
    if (rect.height() <= 0)
        return;
    auto gradient = Gradient::withColors({ Color::white(1, 0.95), Color::white(1, 0.35) });
    // The denser white, 0.95, lies at the outer edge and the thinner, 0.35, next to the band.
    Point edge { 0, towardsTop ? rect.minY() : rect.maxY() };
    Point inner { 0, towardsTop ? rect.maxY() : rect.minY() };
    context.saveGState();
    context.clipToRect(rect);
    context.drawLinearGradient(gradient, edge, inner);
    context.restoreGState();
}

} // namespace

std::shared_ptr<PickerView> PickerView::create(Rect frame)
{
    return std::make_shared<PickerView>(frame);
}

// The width alone decides: a frame without one becomes 320 by 216 at the same origin, whatever its
// height.
PickerView::PickerView(Rect frame)
    : View(frame.size.width > 0 ? frame : Rect { frame.origin, { 320, 216 } })
{
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    // The new source is asked on the next use. The selections stay until then and are clamped to
    // its row counts.
    m_loaded = false;
    setNeedsLayout();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate)
{
    m_delegate = std::move(delegate);
    setNeedsLayout();
}

void PickerView::load()
{
    // Set first, because reloadComponent() below reaches ensureLoaded() through
    // numberOfComponents() and would otherwise start load() again without end.
    m_loaded = true;
    auto dataSource = m_dataSource.lock();
    int components = dataSource ? std::max(0, dataSource->numberOfComponentsInPickerView(*this)) : 0;
    // Counts start over, but resize() keeps the selections of the components that remain, so a
    // reload leaves the wheels where they were as far as the rows allow.
    m_rowCounts.assign(size_t(components), 0);
    m_selectedRows.resize(size_t(components), 0);
    for (int component = 0; component < components; ++component)
        reloadComponent(component);
}

void PickerView::ensureLoaded() const
{
    if (!m_loaded)
        const_cast<PickerView*>(this)->load(); // The data source is asked on first use.
}

int PickerView::numberOfComponents() const
{
    ensureLoaded();
    return int(m_rowCounts.size());
}

int PickerView::numberOfRowsInComponent(int component) const
{
    ensureLoaded();
    return component >= 0 && component < numberOfComponents() ? m_rowCounts[size_t(component)] : 0;
}

int PickerView::selectedRowInComponent(int component) const
{
    ensureLoaded();
    // An empty component still stores a selection of 0, so it is told apart by its count.
    if (component < 0 || component >= numberOfComponents() || m_rowCounts[size_t(component)] == 0)
        return -1;
    return m_selectedRows[size_t(component)];
}

void PickerView::selectRow(int row, int component, bool)
{
    // Without this, a selection made before the first layout would find no components and be
    // dropped.
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents() || row < 0 || row >= m_rowCounts[size_t(component)])
        return;
    m_selectedRows[size_t(component)] = row;
    setNeedsLayout();
}

void PickerView::reloadAllComponents()
{
    load();
    setNeedsLayout();
}

void PickerView::reloadComponent(int component)
{
    auto dataSource = m_dataSource.lock();
    if (!dataSource || component < 0 || component >= numberOfComponents())
        return;
    int rows = std::max(0, dataSource->numberOfRowsInComponent(*this, component));
    m_rowCounts[size_t(component)] = rows;
    // With row 7 selected and 5 rows left, the selection becomes 4. With no rows it becomes 0: the
    // inner max keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow.
    m_selectedRows[size_t(component)] = std::clamp(m_selectedRows[size_t(component)], 0, std::max(0, rows - 1));
    setNeedsLayout();
}

std::string PickerView::titleForRow(int row, int component)
{
    auto delegate = m_delegate.lock();
    return delegate ? delegate->titleForRow(*this, row, component) : std::string();
}

// Unlike selectRow(), which the program calls and which tells nobody, this informs the delegate,
// after the new row is stored and can be read back.
void PickerView::pickRowByUser(int row, int component)
{
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents() || row < 0 || row >= m_rowCounts[size_t(component)])
        return;
    // The delegate may let go of the picker while it is being told; this reference keeps it alive
    // until the call returns.
    auto keepAlive = sharedSelf<PickerView>();
    selectRow(row, component, true);
    if (auto delegate = m_delegate.lock())
        delegate->didSelectRow(*this, row, component);
}

void PickerView::layoutSubviews()
{
    ensureLoaded();
    // Labels come and go at the end, so each one left keeps its component.
    while (int(m_wheels.size()) > numberOfComponents()) {
        m_wheels.back()->removeFromSuperview();
        m_wheels.pop_back();
    }
    while (int(m_wheels.size()) < numberOfComponents()) {
        m_wheels.push_back(Label::create());
        m_wheels.back()->setTextAlignment(TextAlignment::Center);
        addSubview(m_wheels.back());
    }
    double width = m_wheels.empty() ? 0 : bounds().width() / double(m_wheels.size());
    for (int component = 0; component < numberOfComponents(); ++component) {
        int row = selectedRowInComponent(component);
        auto& wheel = m_wheels[size_t(component)];
        wheel->setText(row >= 0 ? titleForRow(row, component) : std::string());
        // In a picker of 320 by 216 with two components, the second label is at (160, 86) and
        // measures 160 by 44.
        wheel->setFrame({ component * width, (bounds().height() - selectedRowHeight) / 2, width, selectedRowHeight });
    }
    setNeedsDisplay();
}

double PickerView::rowHeight(int component) const
{
    auto delegate = m_delegate.lock();
    double height = delegate ? delegate->rowHeightForComponent(const_cast<PickerView&>(*this), component) : 0;
    // The result is above zero, which draw() needs for its loop over the steps to end.
    return height > 0 ? height : selectedRowHeight;
}

// The selected rows are the wheels' labels; drawn here are the rows around them, the band that
// holds the selection and the fades.
void PickerView::draw(DrawingContext& context)
{
    int components = numberOfComponents();
    // Between a reload and the next layout there may be fewer labels than components, and the
    // fonts below are read from the labels.
    if (components == 0 || m_wheels.size() != size_t(components))
        return;
    Rect b = bounds();
    double width = b.width() / components, middle = b.height() / 2;
    for (int component = 0; component < components; ++component) {
        int selected = selectedRowInComponent(component);
        const Font& font = m_wheels[size_t(component)]->font();
        double height = rowHeight(component), line = TextMeasurer::lineHeight(font);
        // Goes outwards while a row's near edge is inside the view. At a height of 216 with rows
        // of 44, the edges are 22, 66 and 110 from the middle, so two steps are drawn on either
        // side.
        for (int step = 1; step * height - height / 2 < middle; ++step) {
            for (int row : { selected - step, selected + step }) {
                // The steps follow the height, not the row count, so they can pass the first or
                // last row.
                if (selected < 0 || row < 0 || row >= m_rowCounts[size_t(component)])
                    continue;
                // Centres the line of text on its row: with a middle of 108, rows of 44 and a line
                // of 20, the row after the selected one starts at 108 + 44 - 10 = 142.
                double y = middle + (row - selected) * height - line / 2;
                context.setFillColor(Color::white(0.55));
                context.drawText(titleForRow(row, component), { component * width, y, width, line }, font,
                    LineBreakMode::TruncatingTail, TextAlignment::Center);
            }
        }
    }
    // One band crosses all components, with the row height of the first.
    double band = rowHeight(0) / 2;
    // The fades come after the rows, as they whiten what is already drawn.
    drawFade(context, { 0, 0, b.width(), middle - band }, true);
    drawFade(context, { 0, middle + band, b.width(), b.height() - middle - band }, false);
    // One pixel in points, 0.5 at a scale of 2. Both lines lie just inside the band's edges.
    double hairline = 1 / Screen::mainScreen().scale();
    context.setFillColor(Color::white(0.8));
    context.fillRect({ 0, middle - band, b.width(), hairline });
    context.fillRect({ 0, middle + band - hairline, b.width(), hairline });
}

} // namespace kit::ui
