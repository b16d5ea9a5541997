/*
 * Runs the shared photo-screen setup, then sets this screen's title.
 */
#include "platforms/VDIDCardPicViewController.h"

void VDIDCardPicViewController::viewDidLoad()
{
    VDApplicationPicViewController::viewDidLoad();
    setTitle("手持身份证");
}
