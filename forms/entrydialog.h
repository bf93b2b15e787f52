#pragma once
#include <QDialog>
#include <QList>

class QComboBox;
class QLayout;
class QLineEdit;
class QPushButton;

namespace md {

// The longest name the dialogs store: the server indexes the names, and one index entry holds
// no more than about 2700 bytes.
inline constexpr int MaxNameLength = 200;

// The common manners of the master-data entry dialogs: no button is the default or cancel
// button, so Enter in a box saves nothing and Esc does not close the dialog.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    QPushButton* button(const QString& name) const;
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QPushButton* makeButton(const QString& name, const QString& caption);
    // Refuses a name longer than MaxNameLength with "<label>不能超过200个字！" and puts the focus
    // into its box; true when refused.
    bool refuseOverlongName(QWidget* box, const QString& label, const QString& name);
    // The boxes above, the buttons in a row below them on the right.
    void finishLayout(QLayout* boxes, const QList<QPushButton*>& buttons);
};

// Replaces the items of the box with the stored values that the statement ("select distinct ...
// order by ...") lists in its first column, the empty and missing values first on every database.
void fillStoredValues(QComboBox* box, const QString& statement);

} // namespace md
