#pragma once
#include "listwindow.h"

namespace md {

// The parts and employee lists: the list family's window with a plain grid (no title sorting,
// no row numbers, no find), placed at the frame's corner large enough to work in, its search held by the
// hidden BitBtn1, its dataset left open when it closes.
class CornerListWindow : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit CornerListWindow(const forms::ListWindowConfig& config, QWidget* parent = nullptr);

protected:
    void firstShow() override;
    void closeDatasets() override {}
};

} // namespace md
