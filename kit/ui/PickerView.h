#pragma once

// Spinning wheels of rows, one wheel per component, filled by a data source and a delegate. Each
// wheel shows the title of its selected row. A row chosen by the user (pickRowByUser) tells the
// delegate; selecting in code does not.

#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class Label;
class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) = 0;
    virtual int numberOfRowsInComponent(PickerView&, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, int /*row*/, int /*component*/) { return {}; }
    virtual double widthForComponent(PickerView&, int /*component*/) { return -1; }
    virtual double rowHeightForComponent(PickerView&, int /*component*/) { return 44; }
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) { }
};

class PickerView : public View {
public:
    static std::shared_ptr<PickerView> create(Rect frame = {});
    explicit PickerView(Rect frame = {});

    std::shared_ptr<PickerViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    std::shared_ptr<PickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool shows) { m_showsSelectionIndicator = shows; }

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const;
    void selectRow(int row, int component, bool animated);
    void reloadAllComponents();
    void reloadComponent(int component);
    // The title the delegate gives a row.
    std::string titleForRow(int row, int component);

    // What turning a wheel to `row` does.
    void pickRowByUser(int row, int component);

    void layoutSubviews() override;
    void draw(DrawingContext& context) override;
    // The wheels' rows are pictures of the wheel, not texts to find; their labels hold the chosen ones.
    bool reportsDrawnText() const override { return false; }

private:
    double rowHeight(int component) const;
    void load();
    void ensureLoaded() const;

    std::weak_ptr<PickerViewDataSource> m_dataSource;
    std::weak_ptr<PickerViewDelegate> m_delegate;
    std::vector<int> m_rowCounts;
    std::vector<int> m_selectedRows;
    std::vector<std::shared_ptr<Label>> m_wheels;
    bool m_loaded = false;
    bool m_showsSelectionIndicator = false;
};

} // namespace kit::ui
