#pragma once

#include "platforms/NHIgnoreHeaderTouchTableView.h"

#include "platform/ui/GestureRecognizer.h"

#include <memory>

// The home table: its drag runs together with the drag of the list under the finger, so one
// movement reaches both and the nested-scroll rules decide which of them moves.
class NHIgnoreHeaderTouchAndRecognizeSimultaneousTableView : public NHIgnoreHeaderTouchTableView {
public:
    explicit NHIgnoreHeaderTouchAndRecognizeSimultaneousTableView(const ui::Rect& frame,
                                                                  ui::TableViewStyle style = ui::TableViewStyle::Plain);
    const char* className() const override { return "NHIgnoreHeaderTouchAndRecognizeSimultaneousTableView"; }

private:
    struct Simultaneous : ui::GestureRecognizerDelegate {
        bool shouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override { return true; }
    };
    std::shared_ptr<Simultaneous> m_simultaneous = std::make_shared<Simultaneous>();
};
