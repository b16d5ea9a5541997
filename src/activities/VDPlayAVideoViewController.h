#pragma once

#include "common/XXBasicViewController.h"

// A video entry with its player and comments.
class VDPlayAVideoViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDPlayAVideoViewController"; }
};
