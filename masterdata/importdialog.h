#pragma once
#include "dbware.h"
#include "entrydialog.h"
#include "sheetimport.h"

#include <QString>

class QProgressBar;
class QPushButton;

class QTableWidget;

namespace forms {
class ClickLabel;
}

namespace md {

// The open dialog of every workbook import: the program's folder, .xls first. Empty when the
// clerk cancels.
QString chooseWorkbook(QWidget* owner);

// Runs an import; a refusal or database error empties the bar, is shown, and gives false.
bool runImportShowingErrors(SheetImport& import, const QString& path, QProgressBar* bar, QWidget* owner);

// Everything that tells one reference import dialog from another.
struct ImportDialogConfig {
    QString caption;
    QString formatLabel;  // Label2: opens the template folder
    QString importButton; // BitBtn1
    DatasetMember listDataset = nullptr; // the list refreshed after an import
    SheetImport import;
};

// The headings and example rows of a sample workbook, as a small read-only table: the layout
// that the hint under it asks the clerk to follow.
QTableWidget* sampleView(const QString& file, QWidget* parent);

// Lets the clerk load a prepared workbook of reference records (external fleet vehicles,
// drivers, parts) into the stored records, each row replacing the record with its key.
class ReferenceImportDialog : public forms::EntryDialog {
    Q_OBJECT
public:
    ReferenceImportDialog(ImportDialogConfig config, QWidget* owner);

    // BitBtn1: choose the workbook and import it.
    void BitBtn1Click();
    // Label2: the folder of template workbooks.
    void Label2Click();
    QProgressBar* progress() const { return m_progress; }

    // The folder of template workbooks beside the program.
    static QString templateFolder();

private:
    ImportDialogConfig m_config;
    QProgressBar* m_progress = nullptr;
};

} // namespace md
