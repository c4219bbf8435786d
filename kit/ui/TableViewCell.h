#pragma once

// A row of a table. Its content view holds the text label, the detail label (all styles but the
// default one) and the image view, laid out by the cell's style; the accessory sits at the right.
// Subclasses add their own views to the content view and reset them in prepareForReuse().

#include "kit/ui/View.h"

#include <optional>
#include <string>

namespace kit::ui {

class Button;
class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

// The hairlines the table draws over a row: the separator below it from `insetBelow` on (none
// without), and the full-width edges of a grouped section above its first row and below its last.
struct CellSeparators {
    Color color;
    std::optional<double> insetBelow;
    bool edgeAbove = false;
    bool edgeBelow = false;
    bool operator==(const CellSeparators&) const = default;
};

class TableViewCell : public View {
public:
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style, std::string reuseIdentifier);
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    TableViewCellStyle style() const { return m_style; }

    std::shared_ptr<View> contentView();
    std::shared_ptr<Label> textLabel();
    // Null for the default style, which has none.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    virtual void prepareForReuse() { }

    const CellSeparators& separators() const { return m_separators; }
    void setSeparators(CellSeparators separators);
    // Drawn over the row's content, `hairline` points thick (a pixel of the screen).
    void drawSeparators(DrawingContext& context, double hairline) const;

    // The table that shows the cell, if any.
    std::shared_ptr<TableView> tableView() const;

    void layoutSubviews() override;
    std::vector<std::string> debugAttributes() const override;

private:
    void updateAccessory();
    void showSelection();
    double accessoryWidth() const;
    void layoutLabels(const Rect& content);

    std::string m_reuseIdentifier;
    TableViewCellStyle m_style;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<View> m_standardAccessory;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    CellSeparators m_separators;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace kit::ui
