#pragma once

#include "platforms/NHPlatformListView.h"

// The page of PC platforms.
class ItemDetailView : public NHPlatformListView {
public:
    const char* className() const override { return "ItemDetailView"; }

protected:
    const char* tag() const override { return "1"; }
};
