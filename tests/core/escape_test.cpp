// Esc never throws typed work away: in every window the frame opens, every dialog their buttons
// open, every registered dialog and the dialogs other windows open from their boxes and grids,
// text typed into a box or a grid cell, then Esc twice, leaves the window open with what was
// typed. A grid cell's own edit is dropped by the first Esc. The date picker alone names a cancel
// button, which Esc presses.
#include "Dialog.h"
#include "dckh.h"
#include "dcqtxmxx.h"
#include "dcysxx.h"
#include "dczyxx.h"
#include "editbuffer.h"
#include "entrydialog.h"
#include "main.h"
#include "mainframe.h"
#include "mmlr1fm.h"
#include "pickdate.h"
#include "qtfymx.h"
#include "reportdesigner.h"
#include "reportpreview.h"
#include "testsystem.h"
#include "windowwalk.h"
#include "windows.h"
#include "workdialog.h"
#include "xgcwdz.h"
#include "xzclys.h"
#include "xzsr.h"
#include "xzwx.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QWidget* focused(QWidget* window)
{
    QWidget* w = QApplication::focusWidget();
    return w && (w == window || window->isAncestorOf(w)) ? w : window;
}

void pressEscTwice(QWidget* window)
{
    QTest::keyClick(focused(window), Qt::Key_Escape);
    QTest::keyClick(focused(window), Qt::Key_Escape);
    QCoreApplication::processEvents();
}

// The text a typing box shows.
QString boxText(const QWidget* box)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(box))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(box))
        return c->currentText();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(box))
        return t->toPlainText();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(box))
        return s->text();
    return {};
}

QWidget* firstTypingBox(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (window->isAncestorOf(w) && forms::isTypingBox(w))
            return w;
    return nullptr;
}

// Types into the first box, presses Esc twice: the window is still shown and the box holds
// what was typed. False when the window has no box to type into.
bool expectBoxKept(QWidget* window, const std::function<bool()>& stillOpen, const QString& where)
{
    QWidget* box = firstTypingBox(window);
    if (!box)
        return false;
    box->setFocus(Qt::TabFocusReason);
    QWidget* typed = qobject_cast<QComboBox*>(box) && static_cast<QComboBox*>(box)->lineEdit()
                         ? static_cast<QComboBox*>(box)->lineEdit()
                         : box;
    QTest::keyClicks(typed, "12");
    const QString text = boxText(box);
    pressEscTwice(window);
    EXPECT_TRUE(stillOpen()) << where.toStdString() << ": " << box->objectName().toStdString();
    EXPECT_EQ(boxText(box), text) << where.toStdString() << ": " << box->objectName().toStdString();
    return true;
}

// In a line grid: a text typed into the first text cell and taken by Tab, a figure begun in the
// next cell, Esc (drops that cell's edit), Esc: the window is open and the line holds the text.
bool expectGridLineKept(QWidget* window, const std::function<bool()>& stillOpen, const QString& where)
{
    plat::EditBufferGrid* grid = nullptr;
    for (auto* g : window->findChildren<plat::EditBufferGrid*>())
        if (g->isVisible() && g->buffer()->rowCount() > 0)
            grid = g;
    if (!grid)
        return false;
    const auto& columns = grid->buffer()->config().columns;
    int column = 0;
    while (column < columns.size() && columns.at(column).editor != plat::BufferColumn::Plain
           && columns.at(column).editor != plat::BufferColumn::Ellipsis)
        ++column;
    if (column == columns.size())
        return false;
    grid->setFocus();
    grid->setCurrentIndex(grid->buffer()->index(0, column));
    for (const char c : QByteArray("Gangcai"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), '3');
    pressEscTwice(window);
    EXPECT_TRUE(stillOpen()) << where.toStdString() << ": the grid";
    EXPECT_EQ(grid->buffer()->text(0, columns.at(column).field), "Gangcai") << where.toStdString();
    return true;
}

// What Esc does in a modal window: nothing, except in the date picker, whose 关闭 is its cancel
// button. The preview holds nothing typed and the designer asks before it closes: not here.
void expectEscKeepsWork(QDialog* dialog, const QString& where)
{
    if (qobject_cast<plat::ReportPreview*>(dialog) || qobject_cast<plat::ReportDesigner*>(dialog))
        return;
    QApplication::setActiveWindow(dialog);
    QCoreApplication::processEvents();
    if (qobject_cast<TBrDateForm*>(dialog)) {
        pressEscTwice(dialog);
        EXPECT_FALSE(dialog->isVisible()) << where.toStdString();
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << where.toStdString();
        return;
    }
    EXPECT_NE(qobject_cast<plat::WorkDialog*>(dialog), nullptr) << where.toStdString() << " is not a WorkDialog";
    const auto open = [dialog] { return dialog->isVisible(); };
    const bool grid = expectGridLineKept(dialog, open, where);
    const bool box = expectBoxKept(dialog, open, where);
    if (!grid && !box) {
        pressEscTwice(dialog);
        EXPECT_TRUE(dialog->isVisible()) << where.toStdString();
    }
}

class EscapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerAllWindows();
        frame.resize(1024, 768);
        frame.show();
        frame.Timer1()->stop();
        QApplication::setActiveWindow(&frame);
    }
    void TearDown() override { frame.CloseOtherWindows(); }

    // Clicks the button and tests each modal dialog that comes up while it runs.
    void testDialogsOpenedBy(QPushButton* opener, const QString& where)
    {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog->property("escTested").toBool())
                return;
            dialog->setProperty("escTested", true);
            const QString name = where + " → " + dialog->metaObject()->className();
            tested << name;
            expectEscKeepsWork(dialog, name);
            if (dialog->isVisible())
                dialog->done(0);
        });
        watch.start(0);
        opener->click();
        watch.stop();
        QCoreApplication::processEvents();
        sys.answers.clear();
    }

    TestSystem sys;
    TFormmain frame;
    QStringList tested;
};

TEST_F(EscapeTest, EscLeavesEveryWindowAndDialogOpenWithWhatWasTyped)
{
    const plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    QStringList names = registry.windowNames();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        plat::ChildWindow* window = showRegisteredWindow(frame, name);
        ASSERT_NE(window, nullptr) << name.toStdString();
        QApplication::setActiveWindow(&frame);
        const auto open = [&] { return frame.openWindow(name) == window && window->isVisible(); };
        if (!expectBoxKept(window, open, name))
            pressEscTwice(window);
        EXPECT_TRUE(open()) << name.toStdString();

        // The entry and editing dialogs its buttons open, on every page of its tabs.
        QList<QPushButton*> openers;
        forEachTabPage(window, [&](QTabWidget*, int) {
            for (QPushButton* b : window->findChildren<QPushButton*>()) {
                const QString caption = b->text();
                const bool opens = caption.contains("新增") || caption.startsWith("修改") || caption == "回车登记"
                                   || caption == "密码修改";
                if (!opens || !b->isVisible() || !b->isEnabled() || openers.contains(b))
                    continue;
                openers << b;
                testDialogsOpenedBy(b, name + " " + caption);
            }
        });
    }
    for (const char* expected : {"TFormclysgl 新增整趟运输单 → TFormxzclys", "TFormwxdjgl 新增维修 → TFormxzwx"})
        EXPECT_TRUE(tested.contains(QString::fromUtf8(expected))) << expected << "\n" << tested.join('\n').toStdString();

    names = registry.dialogNames();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        std::unique_ptr<QDialog> dialog(registry.dialog(name)(&frame));
        dialog->show();
        expectEscKeepsWork(dialog.get(), name);
    }
}

// The dialogs that windows open from their boxes, grids and password buttons.
TEST_F(EscapeTest, EscLeavesTheDialogsOpenedFromOtherWindowsOpen)
{
    const std::pair<const char*, std::function<QDialog*()>> opened[] = {
        {"TFormxzclys", [] { auto* d = new TFormxzclys; d->BitBtn1Click(); return d; }},
        {"TFormxzwx", [] { auto* d = new TFormxzwx; d->BitBtn1Click(); return d; }},
        {"TFormqtfymx", [] { auto* d = new TFormqtfymx; d->iniClick(); return d; }},
        {"TFormdcysxx", [] { return new TFormdcysxx; }},
        {"TFormdczyxx", [] { return new TFormdczyxx; }},
        {"TFormxgcwdz", [] { return new TFormxgcwdz; }},
        {"TFormdcqtxmxx", [] { return new TFormdcqtxmxx; }},
        {"TFormdckh", [] { return new TFormdckh(nullptr); }},
        {"TFormxzsr", [] { return new TFormxzsr; }},
        {"TDialogfm", [] { return new TDialogfm; }},
        {"Tmmlr1_fm", [] { return new Tmmlr1_fm; }},
        {"TBrDateForm", [] { return new TBrDateForm; }},
    };
    for (const auto& [name, make] : opened) {
        std::unique_ptr<QDialog> dialog(make());
        dialog->show();
        expectEscKeepsWork(dialog.get(), name);
    }
}

} // namespace
