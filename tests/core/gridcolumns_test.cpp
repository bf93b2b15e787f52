// Every grid of every registered window and dialog, walked column by column: a column of a field
// that holds money is declared money (a tax as a tax, both read as money), and a column of a name,
// an address or a vehicle type is at least as wide as that kind's text. New windows are checked as they
// register.
#include "contentkind.h"
#include "listgrid.h"
#include "main.h"
#include "mainframe.h"
#include "testsystem.h"
#include "windows.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = plat::ContentKind;

// What the schema's fields hold, in whichever table and grid they appear.
const QHash<QString, Kind>& fieldKinds()
{
    static const QHash<QString, Kind> kinds = [] {
        QHash<QString, Kind> k;
        for (const char* money : {"je",     "yfje",   "zhyzje", "zsrje",  "jyje",   "qtxhje", "glje",   "gzje",
                                  "zzcje",  "btllje", "srje",   "yskje",  "wskje",  "hkje",   "bhsje",
                                  "jshj",   "gsje",   "pjje",   "hjje",   "wdje",   "jsje",   "czje",   "ye",
                                  "yfkje",  "qkje",   "sqje",   "sqye",   "bqxsje", "bqfkje", "bqjyje"})
            k.insert(QString::fromLatin1(money), Kind::Money);
        for (const char* name : {"khmc", "dwmc", "wxcmc", "gysmc", "jyzmc"})
            k.insert(QString::fromLatin1(name), Kind::Name);
        for (const char* address : {"zhdd", "xhdd", "ksaddr", "jsaddr"})
            k.insert(QString::fromLatin1(address), Kind::Address);
        k.insert(QStringLiteral("se"), Kind::Tax);
        k.insert(QStringLiteral("cllx"), Kind::Model);
        return k;
    }();
    return kinds;
}

void expectColumnsHoldTheirFields(const QWidget* window, const QString& where)
{
    for (const plat::ListGrid* grid : window->findChildren<plat::ListGrid*>()) {
        for (const plat::GridColumn& column : grid->columns()) {
            const auto kind = fieldKinds().constFind(column.field.toLower());
            if (kind == fieldKinds().constEnd() || !column.visible)
                continue;
            const std::string at = (where + " " + grid->objectName() + " " + column.caption).toStdString();
            if (*kind == Kind::Money || *kind == Kind::Tax) {
                EXPECT_EQ(int(column.content), int(*kind)) << at;
            } else {
                plat::GridColumn whole = column;
                whole.width = 0;
                whole.content = *kind;
                EXPECT_GE(grid->naturalWidth(column), grid->naturalWidth(whole)) << at;
            }
        }
    }
}

class GridColumnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerAllWindows();
        frame.resize(1024, 768);
        frame.show();
        frame.Timer1()->stop();
    }
    void TearDown() override { frame.CloseOtherWindows(); }

    TestSystem sys;
    TFormmain frame;
};

TEST_F(GridColumnsTest, MoneyColumnsAreMoneyAndNamesAreWhole)
{
    const plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    QStringList names = registry.windowNames();
    names.sort();
    ASSERT_FALSE(names.isEmpty());
    int grids = 0;
    for (const QString& name : std::as_const(names)) {
        frame.showWindow(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        plat::ChildWindow* window = frame.openWindow(name);
        ASSERT_NE(window, nullptr) << name.toStdString();
        grids += int(window->findChildren<plat::ListGrid*>().size());
        expectColumnsHoldTheirFields(window, name);
    }
    names = registry.dialogNames();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        std::unique_ptr<QDialog> dialog(registry.dialog(name)(&frame));
        grids += int(dialog->findChildren<plat::ListGrid*>().size());
        expectColumnsHoldTheirFields(dialog.get(), name);
    }
    EXPECT_GT(grids, 20); // the walk reached the windows' grids
}

} // namespace
