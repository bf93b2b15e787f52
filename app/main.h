#pragma once
#include "childwindow.h"
#include "mainframe.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QLabel;
class QMdiArea;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;


extern const QString kApplicationTitle;

// The frame of the program: navigation panel, main menu and status bar, from which the clerk
// opens every business window, one at a time.
class TFormmain : public QMainWindow, public plat::MainFrame {
    Q_OBJECT
public:
    explicit TFormmain(QWidget* parent = nullptr);
    ~TFormmain() override;

    // MainFrame
    plat::MenuRights& menuRights() override { return m_rights; }
    void setStatusText(int panel, const QString& text) override;
    QString statusText(int panel) const override;

    QMdiArea* mdiArea() const { return m_mdi; }
    QTimer* Timer1() const { return m_timer; }
    // The business window of a class that is open now (its form variable), or nullptr.
    plat::ChildWindow* openWindow(const QString& className) const { return m_open.value(className); }

    // Opening a window from a navigation button: gate, close the others, open.
    void openFromButton(const QString& buttonName);
    // Opening a window from a menu item.
    void openFromMenu(const QString& itemName);
    void CloseOtherWindows();
    // The help document beside the program.
    static QString helpDocumentPath();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void Timer1Timer();
    void buildMenu();
    void buildNavigation();
    void buildStatusBar();
    void showWindow(const QString& className);
    void showHelp();

    plat::MenuRights m_rights;
    QMdiArea* m_mdi = nullptr;
    QTimer* m_timer = nullptr;
    QStatusBar* m_status = nullptr;
    QList<QLabel*> m_panels;
    QHash<QString, QPointer<plat::ChildWindow>> m_open;
    bool m_shown = false;
};
