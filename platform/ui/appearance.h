#pragma once

class QApplication;

namespace plat {

// How every window of the program looks and speaks: Qt's own texts (file dialogs, the menus of
// text boxes, dialog buttons) from Qt's Chinese translations, the calendar and other locale
// texts from the Chinese locale, Latin and Han text alike from one CJK interface font, and
// read-only boxes on the window's colour so that they do not invite typing, progress bars on a
// grey trough so that an idle one reads as a bar, and a focused button that Enter presses as
// Space does. Runs once, after
// the application object exists and before any window is made.
void setUpAppearance(QApplication& app);

} // namespace plat
