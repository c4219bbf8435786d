#pragma once

// The program in its window on a real X server of a given size, used with real pointer and key
// events as a person uses it: where to click is read from the console's tree, which runs beside
// the window. The window's scale is the device's, made smaller to fit the desktop: it is read from
// the window's pixels once the window shows. The window's pixels, taken from the X server, are
// exactly the console's picture of the same state at that scale.

#include "tests/e2e/DesktopTools.h"
#include "tests/e2e/SignedInFixture.h"
#include "tests/e2e/TreeFrames.h"
#include "tests/e2e/VirtualScreen.h"

#include <memory>
#include <string>

namespace e2e {

class WindowFixture : public SignedInFixture {
protected:
    WindowFixture(int desktopWidth, int desktopHeight)
        : m_desktopWidth(desktopWidth)
        , m_desktopHeight(desktopHeight)
    {
    }

    void SetUp() override;
    void TearDown() override;

    // Finds the window and reads its scale.
    void findWindow();
    kit::ui::Point inPixels(kit::ui::Point point) const { return { point.x * m_scale, point.y * m_scale }; }
    // Clicks the middle of the first shown view whose line in a tree the client prints matches. Not
    // simply in the last answer: after a picture that holds a tree only when an earlier command's
    // answer came late, which a loaded machine changes.
    void clickOn(ConsoleSession& client, const TreeFrames::Matcher& matches, const std::string& what);
    void clickOn(ConsoleSession& client, const std::string& text);
    // The window shows what `shot` pictures at the window's scale, once it has drawn the state both
    // see; and what it shows passes the gallery's visual check (only the check named, if one is).
    void expectTheWindowShowsTheShot(ConsoleSession& client, const std::string& name, const std::string& only = {});
    // For a step whose window changes by itself (a caret blinks): the picture and the record alone.
    void expectTheStepPassesTheVisualCheck(ConsoleSession& client, const std::string& name);

    std::unique_ptr<VirtualScreen> m_screen;
    DesktopTools m_tools { {} };
    std::string m_window;
    double m_scale = 0;

private:
    std::string shotCommand(const std::string& name) const;
    void expectTheVisualCheckPasses(const std::string& step, const kit::ui::Image& picture,
        const std::filesystem::path& record, const std::string& only = {});

    int m_desktopWidth;
    int m_desktopHeight;
};

} // namespace e2e
