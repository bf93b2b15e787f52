#pragma once
#include <QDialog>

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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QPushButton* makeButton(const QString& name, const QString& caption);
};

// The price boxes take only the full stop, digits, Backspace and Esc; every other key (the minus
// sign too) is discarded.
void acceptPriceKeysOnly(QLineEdit* box);

// A list of stored values ("select distinct ... order by ..."), with the empty and missing
// values first on every database.
QString distinctListSql(const QString& statement);

} // namespace md
