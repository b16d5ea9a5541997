#include "platform/ui/Device.h"

#include "platform/foundation/NotificationCenter.h"

namespace ui {

Device& Device::current()
{
    static Device device;
    return device;
}

void Device::endGeneratingDeviceOrientationNotifications()
{
    if (m_generating > 0)
        --m_generating;
}

void Device::setOrientation(DeviceOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    if (isGeneratingDeviceOrientationNotifications())
        fnd::NotificationCenter::defaultCenter().post(orientationDidChangeNotification);
}

void Device::reset()
{
    m_orientation = DeviceOrientation::Portrait;
    m_generating = 0;
}

}
