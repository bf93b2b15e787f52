// Text typed into a search box matches itself in every window: "%" and "_" are no wildcards.
// Each window searches rows holding "50%", "500", "a_b" and "axb" in the searched column; the
// typed "50%" and "a_b" list only the row that holds them.
#include "clllcx.h"
#include "clock.h"
#include "clyscx.h"
#include "clysgl.h"
#include "dcysxx.h"
#include "dczyxx.h"
#include "fpgl.h"
#include "listgrid.h"
#include "pcdgl.h"
#include "testsystem.h"
#include "windowdriver.h"
#include "wxdjgl.h"
#include "xzsr.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// Each pair differs in one character. Under SQL LIKE, a '%' taken as a wildcard would let "50%"
// match "500" too, and a '_' would let "a_b" match "axb" too. So a second row in a result shows
// that the typed character was read as a wildcard.
const QStringList Stored = {"50%", "500", "a_b", "axb"};

// Reads the named field's text from every record, in record order. A null or inactive dataset
// gives an empty list, so a window that ran no query fails the comparison instead of crashing.
QStringList column(const plat::Dataset* rows, const QString& field)
{
    QStringList out;
    if (!rows || !rows->active())
        return out;
    for (int r = 0; r < rows->recordCount(); ++r)
        out << rows->textAt(r, rows->fieldIndex(field));
    return out;
}

using Search = std::function<QStringList(const QString& typed)>;

// A window with a search box and a button that lists into a grid; the other boxes are set first
// so that only the searched text decides.
template <class Window>
Search listWindow(std::map<QString, QString> boxes, const QString& box, const QString& button, const QString& grid,
                  const QString& field)
{
    // The boxes, names and field are captured by value, and each call builds a new window. The two
    // typed texts are therefore searched in separate windows that share no state.
    return [=](const QString& typed) {
        Window window;
        window.show();
        // A name that is found as no QLineEdit is taken to be a QComboBox, and its current text is
        // set.
        for (const auto& [name, text] : boxes) {
            if (auto* line = window.template findChild<QLineEdit*>(name))
                line->setText(text);
            else
                window.template findChild<QComboBox*>(name)->setCurrentText(text);
        }
        window.template findChild<QLineEdit*>(box)->setText(typed);
        // The grid is read right after the click, so the search must fill it during the click.
        window.template findChild<QPushButton*>(button)->click();
        const auto* list = window.template findChild<plat::ListGrid*>(grid);
        // A missing grid is reported as a test failure and gives an empty list, so the comparison
        // that follows fails as well.
        if (!list) {
            ADD_FAILURE() << "no grid " << grid.toStdString();
            return QStringList();
        }
        return column(list->dataset(), field);
    };
}

// Runs an action that opens the order picker and reads the orders it lists.
QStringList ordersPicked(const QString& field, const std::function<void()>& open)
{
    // The handler is armed before open() runs, so it is in place when the modal picker appears. It
    // reads the listed orders and then cancels, which ends the picker and lets open() return.
    QStringList listed;
    const auto answer = whenShown<TFormdcysxx>(
        [&](TFormdcysxx* picker) {
            listed = column(&picker->orders(), field);
            picker->done(TFormdcysxx::Cancelled);
        },
        Shows::Perhaps);
    open();
    return listed;
}

// insert holds a statement whose %1 is filled through QString::arg with each stored text. search
// returns the values listed for one typed text.
struct Window {
    const char* name;
    const char* insert; // %1: the stored text
    Search search;
};

class TypedSearchTest : public ::testing::Test {
protected:
    TestSystem sys;
    // The clock is fixed on the same day as every inserted row's date.
    void SetUp() override { plat::fixClock(QDateTime(QDate(2024, 3, 31), QTime(9, 0))); }
};

TEST_F(TypedSearchTest, PercentAndUnderscoreMatchOnlyThemselves)
{
    const std::map<QString, QString> noDates = {{"Edit2", ""}, {"Edit3", ""}};
    // The stored text goes into the column that the entry lists; the other columns get fixed
    // values. The 派车单 entry stores its plates as "鄂A" followed by the stored text.
    const Window windows[] = {
        {"运输单管理", "insert into w_ysmxb(djh,cphm,djrq,nf,yf) values('YS%1','%1','2024-03-31 00:00:00',2024,3)",
         listWindow<TFormclysgl>(noDates, "Edit1", "BitBtn1", "dbgrid1", "cphm")},
        {"运输单查询", "insert into w_ysmxb(djh,cphm,djrq,nf,yf) values('YS%1','%1','2024-03-31 00:00:00',2024,3)",
         listWindow<TFormclyscx>(noDates, "Edit1", "BitBtn1", "dbgrid1", "cphm")},
        {"利润查询", "insert into w_ysmxb(djh,cphm,djrq,nf,yf) values('YS%1','%1','2024-03-31 00:00:00',2024,3)",
         listWindow<TFormclllcx>({{"Edit2", ""}}, "Edit1", "BitBtn1", "dbgrid1", "cphm")},
        {"维修按车牌", "insert into w_wxhzb(djh,cphm,wxcmc,drq,hjje) values('WX%1','%1','厂','2024-03-31 00:00:00',1)",
         listWindow<TFormwxdjgl>(noDates, "Edit1", "BitBtn1", "dbgrid1", "cphm")},
        {"维修按维修厂", "insert into w_wxhzb(djh,cphm,wxcmc,drq,hjje) values('WX%1','鄂A','%1','2024-03-31 00:00:00',1)",
         listWindow<TFormwxdjgl>(noDates, "Edit4", "BitBtn1", "dbgrid1", "wxcmc")},
        {"派车单按车牌结尾", "insert into w_pcb(djh,cphm,drq) values('PC%1','鄂A%1','2024-03-31 00:00:00')",
         listWindow<TFormpcdgl>(noDates, "Edit1", "BitBtn1", "dbgrid1", "cphm")},
        {"发票按代码开头", "insert into cl_fpb(djh,dwmc,fpdm,fphm,kprq) values('FP%1','甲','%1','1','2024-03-31 00:00:00')",
         listWindow<TFormfpgl>(noDates, "Edit4", "BitBtn1", "DBGridEh2", "fpdm")},
        {"发票按号码开头", "insert into cl_fpb(djh,dwmc,fpdm,fphm,kprq) values('FP%1','甲','1','%1','2024-03-31 00:00:00')",
         listWindow<TFormfpgl>(noDates, "Edit4", "BitBtn1", "DBGridEh2", "fphm")},
        {"摘要开头", "insert into x_zyb(zymc) values('%1')",
         listWindow<TFormdczyxx>({}, "Edit1", "spSkinButton1", "DBGrid1", "zymc")},
        {"运单选择按客户", "insert into w_yshzb(djh,khmc,cphm,djrq,wskje) values('YS%1','%1','鄂A','2024-03-31 00:00:00',1)",
         listWindow<TFormdcysxx>({{"Edit2", "2024-01-01"}, {"Edit3", "2024-12-31"}}, "Edit1", "BitBtn1", "DBGridEh1", "khmc")},
        {"收入选运单", "insert into w_yshzb(djh,khmc,cphm,djrq,wskje) values('YS%1','甲','%1','2024-03-31 00:00:00',1)",
         [](const QString& typed) {
             TFormxzsr entry;
             entry.ini();
             entry.findChild<QLineEdit*>("Edit4")->setText(typed);
             // The income entry opens the order picker through BitBtn5 and reads the plates it
             // lists, filtered by the text typed into Edit4.
             return ordersPicked("cphm", [&] { entry.BitBtn5Click(); });
         }},
    };
    // For each window, the four rows are inserted, both texts are searched, and then all six
    // tables are emptied. This keeps rows from one window out of the next window's results.
    for (const Window& w : windows) {
        for (const QString& text : Stored)
            sys.exec(QString::fromUtf8(w.insert).arg(text));
        for (const QString& typed : {QStringLiteral("50%"), QStringLiteral("a_b")}) {
            QStringList listed = w.search(typed);
            for (QString& text : listed)
                text.remove(QStringLiteral("鄂A"));
            // Only the one row holding exactly the typed text may be listed; "500" and "axb" must
            // stay out.
            EXPECT_EQ(listed, QStringList{typed}) << w.name << " " << typed.toStdString();
        }
        for (const char* table : {"w_ysmxb", "w_wxhzb", "w_pcb", "cl_fpb", "x_zyb", "w_yshzb"})
            sys.exec(QStringLiteral("delete from ") + table);
    }
    // No search in any window may raise a message.
    EXPECT_TRUE(sys.answers.messages.isEmpty()) << sys.answers.texts().join(' ').toStdString();
}

} // namespace
