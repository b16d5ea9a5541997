/*
 * Runs the shared photo-screen setup, then sets this screen's title.
 */
#include "platforms/VDLivePosterPicViewController.h"

void VDLivePosterPicViewController::viewDidLoad()
{
    VDApplicationPicViewController::viewDidLoad();
    setTitle("直播海报");
}
