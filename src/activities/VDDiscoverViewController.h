#pragma once

#include "common/XXBasicViewController.h"

// The discover tab: activities and videos.
class VDDiscoverViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDDiscoverViewController"; }
};
