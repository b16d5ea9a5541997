#include "platform/media/VolumeView.h"

namespace media {

VolumeSlider::VolumeSlider()
{
    setValue(0.5f);
}

VolumeView::VolumeView()
{
    addSubview(std::make_shared<VolumeSlider>());
}

}
