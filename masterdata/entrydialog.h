#pragma once
#include <QDialog>
#include <QList>

class QComboBox;
class QLayout;
class QLineEdit;
class QPushButton;

namespace md {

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
    // The boxes above, the buttons in a row below them on the right.
    void finishLayout(QLayout* boxes, const QList<QPushButton*>& buttons);
};

// Replaces the items of the box with the stored values that the statement ("select distinct ...
// order by ...") lists in its first column, the empty and missing values first on every database.
void fillStoredValues(QComboBox* box, const QString& statement);

} // namespace md
