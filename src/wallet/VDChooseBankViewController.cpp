/*
 * Lets the user pick a bank for the add-card form. Each section shows one entry of imageArr and
 * titleArr, and the row whose section equals the form's chooseNum has its button selected. A tap
 * writes its section into the weakly held form and reloads so the mark moves. Done only pops back,
 * because the choice is already in the form.
 */
#include "wallet/VDChooseBankViewController.h"

#include "wallet/VDAddCardViewController.h"
#include "wallet/VDChooseBankTableViewCell.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void VDChooseBankViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("选择银行");
    auto done = ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Plain);
    done->setTarget(self<VDChooseBankViewController>(), &VDChooseBankViewController::doneButtonCLick);
    setNavRightBar(done);

    const ui::Size screen = ui::Screen::main().bounds().size;
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width, screen.height - 64), ui::TableViewStyle::Grouped);
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self<VDChooseBankViewController>());
    tableView->delegate = std::static_pointer_cast<ui::TableViewDelegate>(self<VDChooseBankViewController>());
    view()->addSubview(tableView);
}

std::shared_ptr<ui::TableViewCell> VDChooseBankViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VDChooseBankTableViewCell>(table.dequeueReusableCell("chooseBankCell"));
    if (!cell)
        cell = VDChooseBankTableViewCell::fromNib();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->logoImageView->setImage(ui::Image::named(imageArr[indexPath.section]));
    cell->bankNameLabel->setText(titleArr[indexPath.section]);
    auto form = addCardVC.lock();
    // If the form is gone, no row is marked.
    cell->selectButton->setSelected(form && form->chooseNum() == indexPath.section);
    return cell;
}

void VDChooseBankViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto form = addCardVC.lock();
    // A tap on the bank already chosen, or with the form gone, changes nothing and skips the
    // reload.
    if (!form || form->chooseNum() == indexPath.section)
        return;
    form->setChooseNum(indexPath.section);
    // A full reload redraws both the old and the new row's mark.
    table.reloadData();
}

void VDChooseBankViewController::doneButtonCLick()
{
    // Done stores nothing itself; each tap has already written the form.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}
