#include "wallet/VDBankCardTableViewCell.h"
#include "wallet/VDChooseBankCardTableViewCell.h"
#include "wallet/VDChooseBankTableViewCell.h"

#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every bank the wallet knows shows real pictures: its card, its logo on the card and its logo
// as the withdrawal's destination. A renamed or lost picture shows as an empty placeholder.
TEST(WalletPictures, EveryKnownBankHasItsCardAndLogos)
{
    const char* const banks[] = { "中国工商银行", "中国建设银行", "中国交通银行", "中国邮政储蓄银行", "中国银行", "中国农业银行" };
    for (const char* bank : banks) {
        auto card = VDBankCardTableViewCell::fromNib();
        card->setBankType(bank);
        ASSERT_TRUE(card->bgImageView->image()) << bank;
        EXPECT_FALSE(card->bgImageView->image()->isPlaceholder()) << card->bgImageView->image()->name();
        ASSERT_TRUE(card->logoImageView->image()) << bank;
        EXPECT_FALSE(card->logoImageView->image()->isPlaceholder()) << card->logoImageView->image()->name();

        auto destination = VDChooseBankCardTableViewCell::fromNib();
        destination->setType(bank);
        ASSERT_TRUE(destination->bankLogoImage->image()) << bank;
        EXPECT_FALSE(destination->bankLogoImage->image()->isPlaceholder()) << destination->bankLogoImage->image()->name();
    }
    auto alipay = VDChooseBankCardTableViewCell::fromNib();
    alipay->setType("支付宝");
    ASSERT_TRUE(alipay->bankLogoImage->image());
    EXPECT_FALSE(alipay->bankLogoImage->image()->isPlaceholder());
}

TEST(WalletPictures, TheBankChoiceMarksAndTheScreensPicturesExist)
{
    auto choice = VDChooseBankTableViewCell::fromNib();
    for (auto state : { ui::ControlState::Normal, ui::ControlState::Selected }) {
        auto mark = choice->selectButton->imageForState(state);
        ASSERT_TRUE(mark);
        EXPECT_FALSE(mark->isPlaceholder()) << mark->name();
    }
    // The Alipay screen's logo, the empty income list, an income row without its icon yet and a
    // typed digit of the cash password.
    for (const char* name : { "zfblogo", "noincome", "收支详情", "密码" })
        EXPECT_FALSE(ui::Image::named(name)->isPlaceholder()) << name;
}

}
