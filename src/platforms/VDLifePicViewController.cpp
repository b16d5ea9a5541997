/*
 * Runs the shared photo-screen setup, then sets this screen's title.
 */
#include "platforms/VDLifePicViewController.h"

void VDLifePicViewController::viewDidLoad()
{
    VDApplicationPicViewController::viewDidLoad();
    setTitle("生活照");
}
