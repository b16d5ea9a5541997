#include "personal/VDSettingUserBasicInfoViewController.h"
