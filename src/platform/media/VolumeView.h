#pragma once

#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

namespace media {

// The system volume slider inside the volume view; its value is the output volume.
class VolumeSlider : public ui::Slider {
public:
    VolumeSlider();
    const char* className() const override { return "MPVolumeSlider"; }
};

// The system's volume control: a view holding the volume slider.
class VolumeView : public ui::View {
public:
    VolumeView();
    const char* className() const override { return "MPVolumeView"; }
};

}
