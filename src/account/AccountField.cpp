#include "account/AccountField.h"

#include "common/ColorAddition.h"

std::shared_ptr<ui::TextField> makeAccountField(const ui::Rect& frame, const std::string& id,
                                                const std::string& placeholder)
{
    auto field = std::make_shared<ui::TextField>(frame);
    field->setAccessibilityIdentifier(id);
    field->setPlaceholder(placeholder);
    field->setBackgroundColor(colorWithHexString("f0f0f0"));
    return field;
}
