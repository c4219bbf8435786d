#include "kit/ui/PickerView.h"

#include "kit/ui/Label.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<PickerView> PickerView::create(Rect frame)
{
    return std::make_shared<PickerView>(frame);
}

PickerView::PickerView(Rect frame)
    : View(frame.size.width > 0 ? frame : Rect { frame.origin, { 320, 216 } })
{
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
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
    m_loaded = true;
    auto dataSource = m_dataSource.lock();
    int components = dataSource ? std::max(0, dataSource->numberOfComponentsInPickerView(*this)) : 0;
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
    if (component < 0 || component >= numberOfComponents() || m_rowCounts[size_t(component)] == 0)
        return -1;
    return m_selectedRows[size_t(component)];
}

void PickerView::selectRow(int row, int component, bool)
{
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
    m_selectedRows[size_t(component)] = std::clamp(m_selectedRows[size_t(component)], 0, std::max(0, rows - 1));
    setNeedsLayout();
}

std::string PickerView::titleForRow(int row, int component)
{
    auto delegate = m_delegate.lock();
    return delegate ? delegate->titleForRow(*this, row, component) : std::string();
}

void PickerView::pickRowByUser(int row, int component)
{
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents() || row < 0 || row >= m_rowCounts[size_t(component)])
        return;
    auto keepAlive = sharedSelf<PickerView>();
    selectRow(row, component, true);
    if (auto delegate = m_delegate.lock())
        delegate->didSelectRow(*this, row, component);
}

void PickerView::layoutSubviews()
{
    ensureLoaded();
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
        wheel->setFrame({ component * width, (bounds().height() - 44) / 2, width, 44 });
    }
}

} // namespace kit::ui
