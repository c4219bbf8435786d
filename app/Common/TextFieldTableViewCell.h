#pragma once

// A form row with an optional right-aligned title and a text field that reports every edit, with
// the cell's id, to its value delegate (when one is set).

#include "Common/TextFieldTableViewCellDelegate.h"

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace kit::ui {
class TextField;
}

namespace zelmora {

class TextFieldTableViewCell : public kit::ui::TableViewCell {
public:
    static std::shared_ptr<TextFieldTableViewCell> create(std::string reuseIdentifier);
    explicit TextFieldTableViewCell(std::string reuseIdentifier);

    // With an empty title the field takes the whole row.
    void createLayout(const std::string& title);

    const std::shared_ptr<kit::ui::TextField>& textField() const { return m_textField; }
    void setCellID(std::string cellID) { m_cellID = std::move(cellID); }
    std::shared_ptr<TextFieldTableViewCellDelegate> valueDelegate() const { return m_valueDelegate.lock(); }
    void setValueDelegate(std::weak_ptr<TextFieldTableViewCellDelegate> delegate)
    {
        m_valueDelegate = std::move(delegate);
    }

private:
    void valueChanged();

    std::shared_ptr<kit::ui::TextField> m_textField;
    std::string m_cellID;
    std::weak_ptr<TextFieldTableViewCellDelegate> m_valueDelegate;
};

} // namespace zelmora
