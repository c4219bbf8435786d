#pragma once

// A navigation-bar title that opens a chooser: the title button with a small arrow beside it.
// A tap turns the arrow and tells the delegate, which opens or closes its chooser; after a choice
// the owner sets the new title. States: 1 closed (arrow upright) <-> 0 open (arrow turned) by taps;
// 2 disabled (arrow hidden, taps ignored) until a new title is set.

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class SAPullNavHeaderDelegate {
public:
    virtual ~SAPullNavHeaderDelegate() = default;
    virtual void saPullNavHeaderDidPullToState(int /*state*/, unsigned /*withTag*/) { }
};

class SAPullNavHeaderView : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kStateOpen = 0;
    static constexpr int kStateClosed = 1;
    static constexpr int kStateDisabled = 2;

    static std::shared_ptr<SAPullNavHeaderView> initWithFrame(kit::ui::Rect frame,
        std::weak_ptr<SAPullNavHeaderDelegate> delegate);
    SAPullNavHeaderView(Private, kit::ui::Rect frame);

    void setPullState(int state);
    // A choice was made: the new title and tag, the arrow beside the title, closed.
    void saPullNavHeaderDidEndPulling(const std::string& title, unsigned withTag);
    void saPullNavHeaderDidDisable(const std::string& title, unsigned withTag);
    void btnClicked(kit::ui::Button& button);

    void setDelegate(std::weak_ptr<SAPullNavHeaderDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void setTitle(const std::string& title, unsigned tag);

    std::shared_ptr<kit::ui::Button> m_pullBtn;
    std::shared_ptr<kit::ui::ImageView> m_arrowImageView;
    std::weak_ptr<SAPullNavHeaderDelegate> m_delegate;
    int m_state = kStateOpen;
};

} // namespace zelmora
