// The profile editor's save when the app's data folder went while the app ran.
#include "PersonalFixture.h"

#include "platform/foundation/UserDefaults.h"

#include <filesystem>

namespace {

class EditUserInfoStorageTest : public PersonalTest { };

}

TEST_F(EditUserInfoStorageTest, AProfileSavedAfterTheDataFolderWentKeepsTheHostSignedIn)
{
    openPersonalTab();
    tapThrough("#headImgButton");
    ASSERT_EQ(driver.topClass(), "VDEditUserInfoViewController");
    // Somebody clears the app's data while it runs; the host is still signed in on screen.
    std::filesystem::remove_all(std::filesystem::path(fnd::UserDefaults::filePath()).parent_path());

    retype("nickNameTF", "新名字");
    driver.tap("#commitButton");
    driver.settle();
    EXPECT_EQ(hudMessage(), "success: 修改成功");
    EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->nickname, "新名字");

    harness.relaunch();
    driver.advance(3.5);
    driver.settle();
    EXPECT_EQ(driver.window()->rootViewController()->className(), std::string("VDTabBarViewController"))
        << "neither the guide nor the chooser: " << driver.printScreen();
    ASSERT_TRUE(AppDelegate::shared()->userModel);
    EXPECT_EQ(AppDelegate::shared()->userModel->uid, "10086");
}
