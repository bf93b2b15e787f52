#pragma once
#include "entrydialog.h"
#include "sheetimport.h"

class QProgressBar;

// Lets the clerk load goods and customer profiles from prepared workbooks, each row replacing
// the stored profile with its key, and open the two sample workbooks.
class TFormdyzl : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormdyzl(QWidget* owner = nullptr);

    void spSkinButton1Click(); // goods import
    void spSkinButton2Click(); // customer import
    void spSkinButton5Click(); // 返回
    void Label1Click();        // the goods sample workbook
    void Label2Click();        // the customer sample workbook
    void Label3Click();
    void Label4Click();
    QProgressBar* progress() const { return m_progress; }

private:
    void runImport(const QString& question, md::SheetImport import);

    QProgressBar* m_progress = nullptr;
};
