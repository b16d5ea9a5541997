#include "activities/CommentBar.h"

#include "common/ColorAddition.h"

#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

CommentBar::CommentBar(double width, double screenHeight)
    : ui::View(ui::Rect(0, screenHeight - height, width, height))
{
    setAccessibilityIdentifier("inputView");
    setBackgroundColor(ui::Color::white());

    auto line = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0.5));
    line->setBackgroundColor(colorWithHexString("cccccc"));
    addSubview(line);

    auto field = std::make_shared<ui::View>(ui::Rect(10, 7.5, width - 59, 30));
    field->setBackgroundColor(colorWithHexString("dddddd"));
    field->layer()->cornerRadius = 15;
    field->setClipsToBounds(true);
    addSubview(field);

    textView = std::make_shared<ui::TextView>(ui::Rect(10, 0, field->frame().width() - 20, 30));
    textView->setAccessibilityIdentifier("textView");
    textView->setBackgroundColor(ui::Color::clear());
    textView->textColor = colorWithHexString("666666");
    textView->font = ui::Font::system(12);
    // One line of 12 pt text sits in the middle of the 30 pt field.
    textView->textContainerInset = { 7, 0, 7, 0 };
    textView->setText(placeholder);
    field->addSubview(textView);

    auto send = std::make_shared<ui::Label>(ui::Rect(width - 40, 7.5, 30, 30));
    send->layer()->cornerRadius = 15;
    send->setClipsToBounds(true);
    send->setFont(ui::Font::system(13));
    send->setTextAlignment(ui::TextAlignment::Center);
    send->setTextColor(ui::Color::white());
    send->setBackgroundColor(colorWithHexString("f14b83"));
    send->setText("发送");
    addSubview(send);

    sendButton = std::make_shared<ui::Button>(ui::Rect(width - 55, 0, 55, height));
    sendButton->setAccessibilityIdentifier("sendButton");
    sendButton->setBackgroundColor(ui::Color::clear());
    addSubview(sendButton);
}
