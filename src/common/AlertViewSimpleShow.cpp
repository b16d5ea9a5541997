#include "common/AlertViewSimpleShow.h"

namespace AlertViewSimpleShow {

namespace {

class BlockDelegate : public ui::AlertViewDelegate {
public:
    BlockDelegate(DismissBlock onDismiss, CancelBlock onCancel)
        : m_onDismiss(std::move(onDismiss))
        , m_onCancel(std::move(onCancel))
    {
    }

    void didDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) override
    {
        if (buttonIndex == alert.cancelButtonIndex()) {
            if (m_onCancel)
                m_onCancel();
            return;
        }
        // Counted from the first other button, whether or not the alert has a cancel button.
        if (m_onDismiss)
            m_onDismiss(buttonIndex - alert.firstOtherButtonIndex());
    }

private:
    DismissBlock m_onDismiss;
    CancelBlock m_onCancel;
};

}

std::shared_ptr<ui::AlertView> showAlertViewWithTitle(const std::string& title, const std::string& message,
                                                      const std::string& cancelButtonTitle,
                                                      const std::vector<std::string>& otherButtonTitles,
                                                      DismissBlock onDismiss, CancelBlock onCancel)
{
    auto delegate = std::make_shared<BlockDelegate>(std::move(onDismiss), std::move(onCancel));
    auto alert = std::make_shared<ui::AlertView>(title, message, delegate, cancelButtonTitle);
    for (const auto& other : otherButtonTitles)
        alert->addButtonWithTitle(other);
    // The alert holds its delegate weakly; its click handler keeps this one alive as long as
    // the alert itself.
    alert->onClick = [delegate](ui::AlertView&, int) {};
    alert->show();
    return alert;
}

}
