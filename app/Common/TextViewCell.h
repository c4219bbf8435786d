#pragma once

// A form row holding a text view on a back view; it reports the text view's changes, the start and
// the end of editing to its content delegate with the cell's id.

#include "Common/TextViewCellDelegate.h"

#include "kit/graphics/Font.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextViewDelegate.h"

#include <memory>
#include <string>

namespace kit::ui {
class TextView;
}

namespace zelmora {

class TextViewCell : public kit::ui::TableViewCell, public kit::ui::TextViewDelegate {
public:
    static std::shared_ptr<TextViewCell> create(std::string reuseIdentifier);
    explicit TextViewCell(std::string reuseIdentifier);

    // A dark-grey 14-point text view filling the row less 5-point margins.
    void createLayout(bool readOnly);
    // A black 17-point editable text view, 5 points narrower.
    void createLayoutEx();
    void setValue(const std::string& title, const std::string& value);

    const std::shared_ptr<kit::ui::TextView>& theTextView() const { return m_theTextView; }
    void setTitle(std::shared_ptr<kit::ui::Label> title) { m_title = std::move(title); }
    void setCellID(std::string cellID) { m_cellID = std::move(cellID); }
    std::shared_ptr<TextViewCellDelegate> contentDelegate() const { return m_contentDelegate.lock(); }
    void setContentDelegate(std::weak_ptr<TextViewCellDelegate> delegate) { m_contentDelegate = std::move(delegate); }

    void textViewDidChange(kit::ui::TextView& textView) override;
    void textViewDidBeginEditing(kit::ui::TextView& textView) override;
    void textViewDidEndEditing(kit::ui::TextView& textView) override;

private:
    void makeTextView(double widthLess, const kit::ui::Font& font, const kit::ui::Color& colour);

    std::shared_ptr<kit::ui::TextView> m_theTextView;
    std::shared_ptr<kit::ui::Label> m_title;
    std::string m_cellID;
    std::weak_ptr<TextViewCellDelegate> m_contentDelegate;
};

} // namespace zelmora
