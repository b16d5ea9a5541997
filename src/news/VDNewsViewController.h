#pragma once

#include "common/XXBasicViewController.h"

// The news tab.
class VDNewsViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDNewsViewController"; }
};
