/*
 * The page of mobile platforms: an NHPlatformListView that differs only in its class name and its
 * tag, "0".
 */
#pragma once

#include "platforms/NHPlatformListView.h"

// The page of mobile platforms.
class PicAndTextIntroduceView : public NHPlatformListView {
public:
    const char* className() const override { return "PicAndTextIntroduceView"; }

protected:
    const char* tag() const override { return "0"; }
};
