#pragma once

// The device the program runs on, as the screens ask about it: phone or tablet, the screen in
// points and its scale, the system version text and the Foundation version number (screens tell
// version 7 and later by a number above 993). Tests and the console configure it; the default is a
// 4-inch phone (320 x 568 points, scale 2) on version 7.

#include "kit/graphics/Geometry.h"

#include <string>

namespace kit::ui {

enum class UserInterfaceIdiom { Phone, Pad };
enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

inline constexpr double FoundationVersionNumber6_1 = 993.00;
inline constexpr double FoundationVersionNumber7_0 = 1047.20;

struct DeviceConfiguration {
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    Size screenSize { 320, 568 };
    double scale = 2;
    std::string systemName = "Phone OS";
    std::string systemVersion = "7.0";
    double foundationVersionNumber = FoundationVersionNumber7_0;
    std::string model = "Phone";
    std::string name = "Zelmora Test Phone";

    static DeviceConfiguration phone4Inch() { return {}; }
    static DeviceConfiguration phone35Inch()
    {
        DeviceConfiguration configuration;
        configuration.screenSize = { 320, 480 };
        return configuration;
    }
    static DeviceConfiguration tablet()
    {
        DeviceConfiguration configuration;
        configuration.idiom = UserInterfaceIdiom::Pad;
        configuration.screenSize = { 768, 1024 };
        configuration.model = "Tablet";
        return configuration;
    }
    // The same device on the system before version 7.
    DeviceConfiguration onVersion6() const
    {
        DeviceConfiguration configuration = *this;
        configuration.systemVersion = "6.1";
        configuration.foundationVersionNumber = FoundationVersionNumber6_1;
        return configuration;
    }
};

class Device {
public:
    static Device& currentDevice();
    static void configure(DeviceConfiguration configuration);
    static void reset() { configure({}); }

    const DeviceConfiguration& configuration() const { return m_configuration; }
    UserInterfaceIdiom userInterfaceIdiom() const { return m_configuration.idiom; }
    const std::string& systemName() const { return m_configuration.systemName; }
    const std::string& systemVersion() const { return m_configuration.systemVersion; }
    const std::string& model() const { return m_configuration.model; }
    const std::string& name() const { return m_configuration.name; }
    DeviceOrientation orientation() const { return DeviceOrientation::Portrait; }

private:
    DeviceConfiguration m_configuration;
};

// The platform's Foundation framework version number of the configured device.
double foundationVersionNumber();

// Whether the configured device runs version 7 or later: the screens' layouts differ from there on.
bool isVersion7OrLater();

// Whether the configured device is a tablet.
bool isPad();

} // namespace kit::ui
