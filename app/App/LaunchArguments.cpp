/*
 * Turns the program's own options into settings and starts the application with them. take()
 * removes the options from the argument list and checks their values, applyPlatformSettings() puts
 * the device-wide ones in force, and launch() delivers the push and the URL. The settings belong
 * before launch(), so that the starting application already finds its storage root, device and
 * clock. A bad value ends take() with an error that names the option.
 */
#include "App/LaunchArguments.h"

#include "App/AppDelegate.h"
#include "kit/foundation/CommandLine.h"
#include "kit/foundation/FrozenWallClock.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Text.h"
#include "kit/services/LocationService.h"
#include "kit/ui/Application.h"

#include <map>

namespace zelmora {

namespace {

// Each name needs its own branch in apply(), which accepts a name it doesn't know without doing
// anything. The flag --help takes no value and is handled apart.
const char* const kOptions[] = { "--root", "--push", "--open-url", "--device", "--system-version", "--location",
    "--frozen-clock" };

kit::Result<kit::ui::DeviceConfiguration> deviceNamed(const std::string& name)
{
    static const std::map<std::string, kit::ui::DeviceConfiguration> devices = {
        { "phone", kit::ui::DeviceConfiguration::phone4Inch() },
        { "phone35", kit::ui::DeviceConfiguration::phone35Inch() },
        { "tablet", kit::ui::DeviceConfiguration::tablet() },
    };
    auto found = devices.find(name);
    // An unknown name is an error and does not fall back to the default phone.
    if (found == devices.end())
        return kit::makeError("--device: phone, phone35 or tablet, not " + name);
    return found->second;
}

// Seconds since 1970 written as a plain number, and after 1970.
std::optional<double> secondsSince1970(const std::string& text)
{
    auto seconds = kit::text::finiteNumber(text);
    return seconds && *seconds > 0 ? seconds : std::nullopt;
}

// Stores one checked value. Device and system version go to the caller's variables instead of
// `launch`, because the final profile can be built only when both are known.
kit::Status apply(LaunchArguments& launch, const std::string& option, const std::string& value, std::string& device,
    std::string& system)
{
    if (option == "--root") {
        launch.root = value;
    } else if (option == "--push") {
        auto payload = kit::parseJsonText(value);
        if (payload.isError())
            return kit::makeError("--push: " + payload.error().message);
        // Valid JSON is not enough: [1] parses but is refused, since a payload has to be an
        // object.
        if (!payload.value().is_object())
            return kit::makeError("--push: not a JSON object: " + value);
        launch.push = std::move(payload).value();
    } else if (option == "--open-url") {
        launch.openURL = value;
    } else if (option == "--device") {
        device = value;
    } else if (option == "--system-version") {
        if (value != "6" && value != "7")
            return kit::makeError("--system-version: 6 or 7, not " + value);
        system = value;
    } else if (option == "--location") {
        // The optional doubles as the parser's verdict: empty means that the text was no
        // coordinate.
        launch.location = kit::services::parseCoordinate(value);
        if (!launch.location)
            return kit::makeError("--location: LAT,LNG in degrees, not " + value);
    } else if (option == "--frozen-clock") {
        launch.frozenClock = secondsSince1970(value);
        if (!launch.frozenClock)
            return kit::makeError("--frozen-clock: seconds since 1970, not " + value);
    }
    return kit::ok();
}

} // namespace

kit::Result<LaunchArguments> LaunchArguments::take(std::vector<std::string>& arguments)
{
    LaunchArguments launch;
    std::string device = "phone";
    std::string system = "7";
    // Works on a copy, so a failure leaves the caller's arguments as they were.
    std::vector<std::string> rest = arguments;
    launch.help = kit::CommandLine::takeFlag(rest, "--help");
    // Options are looked up in the order of kOptions, not of the command line, so with two bad
    // values the one listed earlier is reported. An absent option keeps its default.
    for (const char* option : kOptions) {
        KIT_TRY_ASSIGN(value, kit::CommandLine::takeOption(rest, option));
        if (value)
            KIT_TRY(apply(launch, option, *value, device, system));
    }
    KIT_TRY_ASSIGN(configuration, deviceNamed(device));
    // Version 6 is derived from the chosen device, so "--device tablet --system-version 6" gives
    // the tablet's profile for version 6, in whichever order the two were written.
    launch.device = system == "6" ? configuration.onVersion6() : configuration;
    // Reached only when every option was accepted; what remains is left for other readers.
    arguments = std::move(rest);
    return launch;
}

std::string LaunchArguments::usage()
{
    // Also lists the host options, which take() leaves in the arguments. A change to kOptions has
    // to be repeated here by hand.
    return "usage: zelmora [options]\n"
           "  --root DIR              storage root (default $ZELMORA_HOME, else ~/.local/share/zelmora)\n"
           "  --push JSON             launch as if this push payload had been opened\n"
           "  --open-url URL          open this URL once launched\n"
           "  --device NAME           phone (default), phone35 or tablet\n"
           "  --system-version V      7 (default) or 6\n"
           "  --location LAT,LNG      the device's first location fix, in degrees\n"
           "  --frozen-clock SECONDS  the device's date stands still at this time (seconds since 1970)\n"
           "  --api-host URL, --api2-host URL, --web-host URL, --mobile-web-host URL, --chat-host NAME,\n"
           "  --chat-port N, --chat-redirect-hosts NAME,NAME, --marker-host URL, --ad-host URL,\n"
           "  --store-host URL, --oauth1-open-host URL, --oauth1-api-host URL, --oauth2-host URL\n"
           "                          the service's hosts (also ZELMORA_API_HOST and the like)\n"
           "  --help                  this text\n";
}

// Root, location and clock are touched only when given, leaving the platform's own defaults
// otherwise. The device is configured in either case, as take() fills it even without options.
void LaunchArguments::applyPlatformSettings() const
{
    if (root)
        kit::Paths::setRoot(*root);
    kit::ui::Device::configure(device);
    if (location)
        kit::services::LocationService::shared().setInitialFix(*location);
    if (frozenClock)
        kit::Clock::install(std::make_shared<kit::FrozenWallClock>(*frozenClock));
}

kit::Value LaunchArguments::launchOptions() const
{
    // Without a push this stays an empty object, not a null value.
    kit::Value options = kit::Value::object();
    if (push)
        options[AppDelegate::kLaunchOptionsRemoteNotificationKey] = *push;
    return options;
}

void LaunchArguments::launch(std::shared_ptr<AppDelegate> delegate) const
{
    auto& application = kit::ui::Application::sharedApplication();
    // The delegate is set first, so that finishLaunching() has one to receive the options.
    application.setDelegate(std::move(delegate));
    application.finishLaunching(launchOptions());
    if (openURL)
        application.handleIncomingURL(*openURL);
}

} // namespace zelmora
