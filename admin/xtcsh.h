#pragma once
#include "childwindow.h"

#include <QStringList>

class QProgressBar;
class QPushButton;

// Lets the administrator empty the documents and master data of the server database, to start
// afresh; operators, rights and a few lists stay.
class TFormxtcsh : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormxtcsh(QWidget* parent = nullptr);
    void BitBtn1Click();

    // The tables emptied, in order, each group followed by the progress it reaches.
    struct Step {
        QStringList tables;
        int progress;
    };
    static const QList<Step>& steps();

private:
    void initialise();
    QProgressBar* pg1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
