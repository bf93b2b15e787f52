#pragma once
#include "workdialog.h"

#include <QList>
#include <QPointer>

#include <functional>

class QComboBox;
class QLayout;
class QLineEdit;
class QPushButton;

namespace forms {

// The longest name the dialogs store: the server indexes the names, and one index entry holds
// no more than about 2700 bytes.
inline constexpr int MaxNameLength = 200;

// The modal results of the pick windows (the lookups, the charge-item pick).
enum PickResult { Confirmed = 6, Cancelled = 7 };

// A push button as every window of the program makes it: named, never the default button (Enter
// in a box presses nothing), and its handler run inside the guard that shows database errors.
QPushButton* makeGuardedButton(QWidget* parent, const QString& name, const QString& caption,
                               std::function<void()> handler = {});

// The shell of the entry dialogs, the lookups and the imports. No button is the default or cancel
// button, and the keys the shell swallows (Esc, and Enter unless the window says otherwise)
// neither close the window nor press a button. Tab goes through the controls in
// the order they are seen, and the first box has the focus when the window opens.
class EntryDialog : public plat::WorkDialog {
    Q_OBJECT
public:
    explicit EntryDialog(QWidget* owner = nullptr);

    QPushButton* button(const QString& name) const;
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;

    // After a save that empties the dialog for the next entry: typing goes into the first box.
    void focusFirstBox();
    // After a lookup filled the boxes from key on: the focus goes to the first empty box after
    // it, or stays in key when all are filled.
    void focusNextEmptyBox(QWidget* key);

protected:
    enum class Swallows {
        EscapeAndEnter, // entry dialogs and lookups
        EscapeOnly      // windows whose only way out is their own button or the title bar
    };
    void setSwallowedKeys(Swallows keys) { m_swallows = keys; }
    // Enter (not taken by the focused box) runs this instead of being swallowed.
    void setEnterAction(std::function<void()> action) { m_enterAction = std::move(action); }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Orders Tab through the dialog's controls by rows top to bottom, left to right in a row.
    void followVisualTabOrder();
    QPushButton* makeButton(const QString& name, const QString& caption, std::function<void()> handler = {});
    // Refuses a name longer than MaxNameLength with "<label>不能超过200个字！" and puts the focus
    // into its box; true when refused.
    bool refuseOverlongName(QWidget* box, const QString& label, const QString& name);
    // The boxes above, the buttons in a row below them on the right.
    void finishLayout(QLayout* boxes, const QList<QPushButton*>& buttons);

private:
    // The controls in Tab order: as seen once the dialog was laid out, as made before.
    QList<QWidget*> tabChain() const;
    bool m_ordered = false;
    QList<QPointer<QWidget>> m_tabStops;
    Swallows m_swallows = Swallows::EscapeAndEnter;
    std::function<void()> m_enterAction;
};

// A box the clerk types into: a line edit, an editable combo or a spin box, shown, enabled and
// not read-only.
bool isTypingBox(const QWidget* widget);

// Replaces the items of the box with the stored values that the statement ("select distinct ...
// order by ...") lists in its first column, the empty and missing values first on every database.
void fillStoredValues(QComboBox* box, const QString& statement);

} // namespace forms
