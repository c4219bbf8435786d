/*
 * Registers the application's terminal commands on a platform console and carries them out. The
 * constructor does all the registration, so run can hand the streams straight to the console.
 * Handlers that take arguments check them before acting and return an error that starts with the
 * command's name; otherwise they go on to the registry, the gallery or the application frame. The
 * handlers capture nothing, which works for "open" because show is static and is passed the driver
 * it needs.
 */
#include "App/ZelmoraConsole.h"

#include "App/ScreenGallery.h"

#include "Handoff/AppDelegateServices.h"
#include "Handoff/ScreenRegistry.h"
#include "kit/foundation/Value.h"
#include "kit/testing/MotionCommands.h"
#include "kit/testing/PickerCommands.h"
#include "kit/testing/ScrollCommands.h"
#include "kit/testing/StoreCommands.h"
#include "kit/testing/SwipeCommands.h"
#include "kit/testing/WebCommands.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <cstdint>
#include <optional>

namespace zelmora {

namespace {

// Turns one or two arguments, a screen name and an optional member id, into a request. The name is
// not looked up here but in show.
kit::Result<ScreenRequest> openRequest(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.size() > 2)
        return kit::makeError("open: name one screen (see screens)");
    ScreenRequest request(arguments.front());
    if (arguments.size() == 2) {
        auto member = kit::longLongValueOfText(arguments[1]);
        // The range is checked on the wide value before the cast, so 4294967296 is refused instead
        // of wrapping to 0.
        if (member <= 0 || member > UINT32_MAX)
            return kit::makeError("open: the member id must be a positive number");
        request.memberId = static_cast<uint32_t>(member);
    }
    return request;
}

} // namespace

ZelmoraConsole::ZelmoraConsole()
{
    m_console.setPrompt(prompt);
    addOpenCommand();
    addScreensCommand();
    addGalleryCommand();
    addJumpCommand();
    kit::testing::addStoreCommands(m_console);
    kit::testing::addPickerCommands(m_console);
    kit::testing::addWebCommands(m_console);
    kit::testing::addSwipeCommands(m_console);
    kit::testing::addScrollCommands(m_console);
    kit::testing::addMotionCommands(m_console);
}

void ZelmoraConsole::run(std::istream& in, std::ostream& out) { m_console.runBesideMainLoop(in, out); }

// Tells two failures apart: a name the registry does not know, and a known one for which
// makeScreen returns null. The screen is made before a place for it is sought, so the error about
// having nothing to show it over comes after it has been built.
kit::Status ZelmoraConsole::show(const ScreenRequest& request, kit::testing::UiDriver& driver)
{
    if (!ScreenRegistry::shared().hasScreen(request.screen))
        return kit::makeError("open: no screen \"" + request.screen + "\" in this build (see screens)");
    auto screen = ScreenRegistry::shared().makeScreen(request);
    if (!screen)
        return kit::makeError("open: \"" + request.screen + "\" cannot be opened from here");
    auto navigation = driver.visibleNavigationController();
    // A visible navigation controller without a tab bar is not enough for a push; that case goes
    // on to the modal route below.
    if (navigation && driver.visibleTabBarController()) {
        screen->setHidesBottomBarWhenPushed(true); // All of it in sight, as most pushed screens are.
        // A tab's first screen may hide the bar (the member's own page does); the screens it opens
        // show it again, and a screen that wants none hides it itself as it appears.
        navigation->setNavigationBarHidden(false, false);
        navigation->pushViewController(std::move(screen), true);
        return kit::ok();
    }
    auto window = kit::ui::Application::sharedApplication().keyWindow();
    auto over = window ? window->rootViewController() : nullptr;
    if (!over)
        return kit::makeError("open: no screen to show it over");
    // Climbs to the topmost presented controller, so the new screen comes up from the one in
    // front: if the root presents B and B presents C, the loop ends at C.
    while (auto presented = over->presentedViewController()) // Over the welcome page, say.
        over = presented;
    over->presentViewController(kit::ui::NavigationController::create(std::move(screen)), true);
    return kit::ok();
}

// Opens screens by their registered names, so that a screen whose way in belongs to a part of the
// application not built yet can still be reached from the terminal.
void ZelmoraConsole::addOpenCommand()
{
    m_console.addCommand("open",
        "open <screen> [member]  show the screen of that name (about that member id); see screens",
        [](const std::vector<std::string>& arguments, kit::testing::UiDriver& driver) -> kit::Status {
            auto request = openRequest(arguments);
            if (request.isError())
                return request.error();
            return show(request.value(), driver);
        });
}

void ZelmoraConsole::addScreensCommand()
{
    // A query hands back text for the console, where a command hands back a status. The names keep
    // the order in which the registry gives them.
    m_console.addQuery("screens", "screens               list the screens open accepts",
        [](const std::vector<std::string>&, kit::testing::UiDriver&) -> kit::Result<std::string> {
            std::string list = "screens open accepts:\n";
            for (const auto& name : ScreenRegistry::shared().screenNames())
                list += "  " + name + "\n";
            return list;
        });
}

void ZelmoraConsole::addGalleryCommand()
{
    m_console.addQuery("gallery",
        "gallery <folder> [n/m] [member]  picture every screen open accepts (or part n of m; member pages\n"
        "                        about that member), with an index.html",
        [](const std::vector<std::string>& arguments, kit::testing::UiDriver& driver) -> kit::Result<std::string> {
            if (arguments.empty() || arguments.size() > 3)
                return kit::makeError("gallery: name one folder, at most one part such as 2/4 and one member id");
            ScreenGallery::Part part;
            std::optional<uint32_t> member;
            // Starts after the folder. A slash marks a part and anything else is read as a member
            // id, so "gallery out 2/4 7" and "gallery out 7 2/4" mean the same.
            for (size_t i = 1; i < arguments.size(); ++i) {
                if (arguments[i].find('/') != std::string::npos) {
                    auto named = ScreenGallery::parsePart(arguments[i]);
                    if (!named)
                        return kit::makeError("gallery: a part reads n/m, with n from 1 to m");
                    part = *named;
                    continue;
                }
                auto id = kit::longLongValueOfText(arguments[i]);
                if (id <= 0 || id > UINT32_MAX)
                    return kit::makeError("gallery: the member id must be a positive number");
                member = static_cast<uint32_t>(id);
            }
            // Reached after all arguments have been parsed, so a bad one stops the command before
            // any gallery is made.
            ScreenGallery gallery(arguments.front(), part);
            if (member)
                gallery.setMember(*member);
            return gallery.take(driver);
        });
}

// Follows a jump code as a notification or a web page would, with its optional parameter.
void ZelmoraConsole::addJumpCommand()
{
    m_console.addCommand("jump", "jump <code> [value]   follow the jump code, as a pushed notice does",
        [](const std::vector<std::string>& arguments, kit::testing::UiDriver&) -> kit::Status {
            // One to six digits and nothing else, so stoi below can neither overflow nor fail: the
            // largest code is 999999. A sign is refused too, so "-5" is an error. The check for no
            // arguments comes first because front() needs an element.
            const bool codeOk = !arguments.empty() && !arguments.front().empty() && arguments.front().size() <= 6
                && arguments.front().find_first_not_of("0123456789") == std::string::npos;
            if (!codeOk || arguments.size() > 2)
                return kit::makeError("jump: give a code and at most one value");
            auto frame = AppDelegateServices::current();
            if (!frame)
                return kit::makeError("jump: no application frame");
            // Stays unset when no value is given, which keeps that case distinct from an empty
            // text.
            std::optional<std::string> value;
            if (arguments.size() == 2)
                value = arguments[1];
            frame->gotoView(std::stoi(arguments.front()), value);
            return kit::ok();
        });
}

} // namespace zelmora
