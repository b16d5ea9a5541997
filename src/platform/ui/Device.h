#pragma once

namespace ui {

// The phone's orientations, numbered as the phone numbers them.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

// The device as a whole: how it is held. Turning it is simulated (tests and the runner); while
// orientation notifications are generated, each change is posted on the default centre.
class Device {
public:
    static constexpr const char* orientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

    static Device& current();

    DeviceOrientation orientation() const { return m_orientation; }
    void beginGeneratingDeviceOrientationNotifications() { ++m_generating; }
    void endGeneratingDeviceOrientationNotifications();
    bool isGeneratingDeviceOrientationNotifications() const { return m_generating > 0; }

    // The user turns the phone.
    void setOrientation(DeviceOrientation orientation);
    // Back to portrait, no notifications (between tests).
    void reset();

private:
    DeviceOrientation m_orientation = DeviceOrientation::Portrait;
    int m_generating = 0;
};

}
