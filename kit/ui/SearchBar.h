#pragma once

// A search field in a bar, with an optional cancel button. It edits through a text field of its
// own and tells its delegate in the platform's terms: begin and end of editing, each change of the
// text, the search key and the cancel button.

#include "kit/ui/NavigationBar.h"
#include "kit/ui/Range.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/TextInputTraits.h"
#include "kit/ui/View.h"

#include <optional>

namespace kit::ui {

class Button;
class Image;
class SearchBar;
class TextField;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) { }
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) { }
    virtual void textDidChange(SearchBar&, const std::string& /*searchText*/) { }
    virtual bool shouldChangeTextInRange(SearchBar&, Range /*range*/, const std::string& /*replacementText*/) { return true; }
    virtual void searchBarSearchButtonClicked(SearchBar&) { }
    virtual void searchBarCancelButtonClicked(SearchBar&) { }
};

class SearchBar : public View, public TextFieldDelegate, public TextInputTraits {
public:
    static constexpr double barHeight = 44;

    static std::shared_ptr<SearchBar> create(Rect frame = {});
    explicit SearchBar(Rect frame = {});

    std::string text() const;
    void setText(std::string text);
    std::string placeholder() const;
    void setPlaceholder(std::string placeholder);
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(std::string prompt) { m_prompt = std::move(prompt); }
    bool showsCancelButton() const { return m_showsCancelButton; }
    void setShowsCancelButton(bool shows, bool animated = false);
    std::shared_ptr<SearchBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { m_delegate = std::move(delegate); }
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style) { m_barStyle = style; }
    const std::optional<Color>& tintColor() const { return m_tintColor; }
    void setTintColor(Color color) { m_tintColor = std::move(color); }
    // The bar's backdrop: the platform's pale grey without one; a clear one shows what lies behind.
    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color)
    {
        m_barTintColor = std::move(color);
        setNeedsDisplay();
    }
    const std::shared_ptr<Image>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<Image> image) { m_backgroundImage = std::move(image); }

    // The field the bar edits through, and its cancel button while shown.
    std::shared_ptr<TextField> searchField();
    std::shared_ptr<Button> cancelButton() const { return m_showsCancelButton ? m_cancelButton : nullptr; }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const;
    void layoutSubviews() override;

    bool textFieldShouldBeginEditing(TextField&) override;
    void textFieldDidBeginEditing(TextField&) override;
    bool textFieldShouldEndEditing(TextField&) override;
    void textFieldDidEndEditing(TextField&) override;
    bool shouldChangeCharactersInRange(TextField&, Range range, const std::string& replacement) override;
    bool textFieldShouldReturn(TextField&) override;

private:
    void ensureParts();

    std::shared_ptr<TextField> m_field;
    std::shared_ptr<Button> m_cancelButton;
    std::weak_ptr<SearchBarDelegate> m_delegate;
    std::string m_prompt;
    std::optional<Color> m_tintColor;
    std::optional<Color> m_barTintColor;
    std::shared_ptr<Image> m_backgroundImage;
    BarStyle m_barStyle = BarStyle::Default;
    bool m_showsCancelButton = false;
};

} // namespace kit::ui
