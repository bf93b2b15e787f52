// Ctrl+F in the grids of every window and dialog: the grids that offer find ask for a text and
// say so when nothing holds it; every other grid ignores the key.
#include "dckh.h"
#include "dcqtxmxx.h"
#include "dcysxx.h"
#include "dczyxx.h"
#include "listgrid.h"
#include "mainframe.h"
#include "testsystem.h"
#include "windows.h"
#include "xzsr.h"

#include <QApplication>
#include <QDialog>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// window/grid of every grid that offers find; any other grid that the clerk can reach has none.
const QStringList GridsWithFind = {
    "TFormclxxgl/dbgrid1",    "TFormwdclgl/dbgrid1",    "TFormjsygl/dbgrid1",     "TFormkhzlcx/dbgrid3",
    "TFormspxxcx/dbgrid1",    "TFormksaddrgl/dbgrid1",  "TFormjsaddrgl/dbgrid1",  "TFormjyzgl/dbgrid3",
    "TFormwxcgl/dbgrid3",     "TFormpjgys/dbgrid3",     "TFormsfxmgl/dbgrid1",    "TFormykxxgl/dbgrid1",
    "TFormkjygl/dbgrid1",     "TFormcljygl/dbgrid1",    "TFormclysgl/dbgrid1",    "TFormclyscx/dbgrid1",
    "TFormclllcx/dbgrid1",    "TFormclllcx/dbgrid2",    "TFormclmttj/dbgrid1",    "TFormsjgzcx/dbgrid1",
    "TFormsjgzcx/DBGridEh1",  "TFormwxdjgl/dbgrid1",    "TFormpcdgl/dbgrid1",     "TFormclwxcx/dbgrid1",
    "TFormclwxcxgys/dbgrid1", "TFormwdhcmx/dbgrid1",    "TFormcwskgl/DBGridEh2",  "TFormcwskgl/DBGridEh4",
    "TFormcwskgl/DBGridEh5",  "TFormdcysxx/DBGridEh1",  "TFormdcqtxmxx/dbgrid1",
};

const QString Missing = "没有这样的内容";

class GridFindTest : public ::testing::Test {
protected:
    void SetUp() override { registerAllWindows(); }

    // Brings the grid's tab pages to the front; false when the clerk cannot reach the grid.
    static bool bringForward(QWidget* grid)
    {
        for (QWidget* w = grid; w && w->parentWidget(); w = w->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
            auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
            if (!tabs)
                continue;
            if (!tabs->isTabVisible(tabs->indexOf(w)))
                return false;
            tabs->setCurrentWidget(w);
        }
        return grid->isVisible();
    }

    // Presses Ctrl+F in every grid of the window that the clerk can reach, answering the prompt
    // with a text that no cell holds; notes each grid that asked.
    void pressCtrlFInEveryGrid(QWidget* window, const QString& name)
    {
        QApplication::setActiveWindow(window);
        for (QTableView* grid : window->findChildren<QTableView*>()) {
            if (grid->objectName().isEmpty() || !bringForward(grid))
                continue;
            const QString where = name + "/" + grid->objectName();
            QCoreApplication::processEvents();
            grid->setFocus();
            ASSERT_TRUE(grid->hasFocus()) << where.toStdString();
            sys.answers.clear();
            sys.answers.typed = {Missing};
            QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
            if (sys.answers.prompts.isEmpty())
                continue;
            asked << where;
            EXPECT_EQ(sys.answers.prompts.first().text, "查找内容：") << where.toStdString();
            EXPECT_EQ(sys.answers.texts(), QStringList{"没有找到“" + Missing + "”。"}) << where.toStdString();
        }
        sys.answers.clear();
    }

    TestSystem sys;
    QStringList asked;
};

TEST_F(GridFindTest, CtrlFAsksInTheGridsThatOfferFindAndSaysWhenNothingMatches)
{
    const plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    for (const QString& name : registry.windowNames()) {
        std::unique_ptr<plat::ChildWindow> window(registry.window(name)());
        window->show();
        QCoreApplication::processEvents();
        pressCtrlFInEveryGrid(window.get(), name);
    }
    QWidget owner;
    for (const QString& name : registry.dialogNames()) {
        std::unique_ptr<QDialog> dialog(registry.dialog(name)(&owner));
        dialog->show();
        pressCtrlFInEveryGrid(dialog.get(), name);
    }
    // The pickers and lookups that other windows open.
    const std::pair<const char*, std::function<QDialog*()>> opened[] = {
        {"TFormdcysxx", [] { return new TFormdcysxx; }},
        {"TFormdcqtxmxx", [] { return new TFormdcqtxmxx; }},
        {"TFormdckh", [] { return new TFormdckh(nullptr); }},
        {"TFormdczyxx", [] { return new TFormdczyxx; }},
        {"TFormxzsr", [] { return new TFormxzsr; }},
    };
    for (const auto& [name, make] : opened) {
        std::unique_ptr<QDialog> dialog(make());
        dialog->show();
        pressCtrlFInEveryGrid(dialog.get(), name);
    }
    asked.sort();
    QStringList expected = GridsWithFind;
    expected.sort();
    EXPECT_EQ(asked, expected);
}

} // namespace
