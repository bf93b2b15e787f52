// The invoice register: the editor's tax and total as the clerk types, its checks and saves
// (new invoices never replace a stored one, a change replaces its own row in one transaction),
// the list's filters and totals, delete, and how the main window opens the list.
#include "clock.h"
#include "dbware.h"
#include "financewindows.h"
#include "fpgl.h"
#include "listgrid.h"
#include "main.h"
#include "testsystem.h"
#include "xzfp.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class InvoiceTest : public ::testing::Test {
protected:
    InvoiceTest()
    {
        plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        OperatorId = QStringLiteral("07");
    }
    ~InvoiceTest() override { plat::releaseClock(); }

    TestSystem sys;

    static void fill(TFormxzfp& d, const QList<std::pair<const char*, const char*>>& boxes)
    {
        for (const auto& [name, text] : boxes)
            d.edit(QString::fromUtf8(name))->setText(QString::fromUtf8(text));
    }
    static QString box(TFormxzfp& d, const char* name) { return d.edit(QString::fromUtf8(name))->text(); }
    static QStringList column(plat::Dataset& ds, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.textAt(r, ds.fieldIndex(field));
        return out;
    }
    static void whenDialogShows(std::function<void(QWidget*)> fn)
    {
        QTimer::singleShot(0, [fn] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            fn(w);
            if (w->isVisible())
                w->close();
        });
    }
    void addInvoice(const char* djh, const char* fplx, const char* dwmc, const char* day, const char* fpdm,
                    const char* fphm, double bhsje, double sl, double se, double jshj)
    {
        sys.exec(QStringLiteral("insert into cl_fpb(fplb,fplx,dwmc,kprq,fpdm,fphm,bhsje,sl,se,jshj,bzsm,djh) "
                                "values('进项','%1','%2','%3 00:00:00','%4','%5',%6,%7,%8,%9,'','%10')")
                     .arg(QString::fromUtf8(fplx), QString::fromUtf8(dwmc), QString::fromUtf8(day), QString::fromUtf8(fpdm),
                          QString::fromUtf8(fphm))
                     .arg(bhsje)
                     .arg(sl)
                     .arg(se)
                     .arg(jshj)
                     .arg(QString::fromUtf8(djh)));
    }
};

TEST_F(InvoiceTest, TaxAndTotalFollowTheAmountTheRateAndTheTax)
{
    TFormxzfp d;
    const struct {
        const char *amount, *rate, *typedTax, *tax, *total;
    } cases[] = {
        {"1000", "0.13", "", "130.00", "1130.00"},
        {"200", "0.06", "", "12.00", "212.00"},
        {"33.33", "0.03", "", "0.9999", "34.3299"},
        // A typed tax is replaced by the computed one while the rate counts.
        {"1000", "0.13", "99", "130.00", "1130.00"},
        // The seventh decimal rounds by the binary value of the product.
        {"1000.000005", "0.13", "", "130.0000007", "1130.0000057"},
        {"100.0000025", "0.06", "", "6.0000001", "106.0000026"},
        {"100.0000075", "0.06", "", "6.0000004", "106.0000079"},
        {"50.000005", "0.03", "", "1.5000001", "51.5000051"},
        // Without a rate the typed tax stays and the total adds it.
        {"1000", "", "5", "5", "1005.00"},
        {"1000", "0", "7", "7", "1007.00"},
        // A rate that is no number leaves the tax as typed and the total that the amount made
        // with it; an amount that is no number changes nothing. No message either way.
        {"1000", "abc", "8", "8", "1008.00"},
        {"1000", "nan", "6", "6", "1006.00"},
        {"x", "0.13", "9", "9", "keep"},
    };
    for (const auto& c : cases) {
        d.BitBtn1Click();
        d.edit("Edit8")->setText("keep");
        fill(d, {{"Edit7", c.typedTax}});
        d.edit("Edit8")->setText("keep");
        fill(d, {{"Edit5", c.amount}, {"Edit6", c.rate}});
        EXPECT_EQ(box(d, "Edit7"), c.tax) << c.amount << " x " << c.rate;
        EXPECT_EQ(box(d, "Edit8"), c.total) << c.amount << " x " << c.rate;
    }
    EXPECT_EQ(sys.answers.messages.size(), 0);

    // With a rate in force, typing a tax puts the computed one back at once.
    fill(d, {{"Edit5", "1000"}, {"Edit6", "0.13"}});
    d.edit("Edit7")->setText("1");
    EXPECT_EQ(box(d, "Edit7"), "130.00");
}

TEST_F(InvoiceTest, TheComputationSettlesAfterOneWriteOfTheTax)
{
    TFormxzfp d;
    d.BitBtn1Click();
    fill(d, {{"Edit5", "1000"}});
    QSignalSpy taxChanges(d.edit("Edit7"), &QLineEdit::textChanged);
    QSignalSpy totalChanges(d.edit("Edit8"), &QLineEdit::textChanged);
    d.edit("Edit6")->setText("0.13");
    EXPECT_EQ(taxChanges.count(), 1);
    EXPECT_EQ(totalChanges.count(), 1);
    d.edit("Edit6")->setText("0.06");
    EXPECT_EQ(taxChanges.count(), 2);
    EXPECT_EQ(box(d, "Edit8"), "1060.00");
}

TEST_F(InvoiceTest, SaveChecksItsBoxesBeforeWritingAnything)
{
    TFormxzfp d;
    d.BitBtn1Click();
    const struct {
        const char *name, *day, *amount, *rate, *tax, *message;
    } refusals[] = {
        {"", "2024-05-20", "100", "", "", "单位名称不能为空！"},
        {"甲公司", "", "100", "", "", "开票日期不能为空！"},
        {"甲公司", "2024-05-20", "", "", "", "不含税金额不能为空！"},
        {"甲公司", "2024-13-01", "100", "", "", "开票日期不是有效的日期！"},
        {"甲公司", "2024-05-20", "1OO", "", "", "不含税金额不是有效的数值！"},
        {"甲公司", "2024-05-20", "100", "0.1.3", "", "税率不是有效的数值！"},
        {"甲公司", "2024-05-20", "100", "0", "inf", "税额不是有效的数值！"},
    };
    for (const auto& r : refusals) {
        fill(d, {{"Edit1", r.name}, {"Edit2", r.day}, {"Edit5", r.amount}, {"Edit6", r.rate}, {"Edit7", r.tax}});
        d.BitBtn2Click();
        EXPECT_EQ(sys.answers.lastText(), r.message) << r.message;
    }
    EXPECT_EQ(sys.scalar("select count(*) from cl_fpb"), "0");
}

TEST_F(InvoiceTest, NewInvoicesGetTheirOwnNumbersAndNeverReplaceAStoredOne)
{
    TFormxzfp d;
    d.BitBtn1Click();
    const QString first = d.edit("edjh")->text();
    EXPECT_EQ(first, "FP24052007" "00001");
    EXPECT_EQ(box(d, "Edit2"), "2024-05-20");

    // Rate, tax and total left empty are stored as 0; the editor stays open for the next one.
    fill(d, {{"Edit1", "甲公司"}, {"Edit5", "100"}, {"Edit3", "0440001"}});
    d.combo("cbfplx")->setEditText("普票");
    d.BitBtn2Click();
    EXPECT_EQ(sys.answers.lastText(), "新增保存成功！");
    EXPECT_EQ(sys.scalar("select sl+se+jshj from cl_fpb"), "0");
    EXPECT_EQ(sys.scalar("select fplx||'/'||djh from cl_fpb"), "普票/" + first);
    EXPECT_EQ(d.edit("edjh")->text(), "FP24052007" "00002");
    EXPECT_EQ(box(d, "Edit1"), "");

    // Another editor of the same operator stored the number shown here meanwhile: this save
    // takes the next number and the stored invoice stays as it was.
    addInvoice("FP2405200700002", "专票", "乙公司", "2024-05-19", "", "", 50, 0, 0, 50);
    fill(d, {{"Edit1", "丙公司"}, {"Edit5", "1000"}, {"Edit6", "0.13"}});
    d.BitBtn2Click();
    EXPECT_EQ(sys.answers.lastText(), "新增保存成功！");
    EXPECT_EQ(sys.scalar("select dwmc from cl_fpb where djh='FP2405200700002'"), "乙公司");
    EXPECT_EQ(sys.scalar("select jshj from cl_fpb where djh='FP2405200700003' and dwmc='丙公司'"), "1130");
    EXPECT_EQ(sys.scalar("select count(*) from cl_fpb"), "3");
}

TEST_F(InvoiceTest, ListFiltersAndTotalsMatchTheRows)
{
    addInvoice("FP2405010700001", "普票", "甲公司", "2024-05-01", "044001", "1", 1000, 0.13, 130, 1130);
    addInvoice("FP2405020700001", "专票", "甲公司", "2024-05-02", "123", "0440", 200, 0.06, 12, 212);
    addInvoice("FP2405030700001", "普票", "乙公司", "2024-04-20", "9044", "9044", 10.5, 0, 0, 10.5);
    addInvoice("FP2404010700001", "普票", "甲公司", "2024-04-19", "", "", 7, 0, 0, 7); // 31 days ago
    addInvoice("FP2405040700001", "", "丙公司", "2024-05-20", "", "", 1, 0, 0, 1);
    addInvoice("FP2405050700001", "增值税票", "丙公司", "2024-05-21", "", "", 3, 0, 0, 3);
    TFormfpgl list;
    list.show();
    EXPECT_EQ(list.fromBox()->text(), "2024-04-20");
    EXPECT_EQ(list.typeBox()->currentText(), "所有");
    EXPECT_EQ(column(list.dataset(), "djh"),
              (QStringList{"FP2405010700001", "FP2405020700001", "FP2405030700001", "FP2405040700001"}));
    EXPECT_EQ(list.amountTotal(), "1211.50");
    EXPECT_EQ(list.taxTotal(), "142.00");
    EXPECT_EQ(list.grossTotal(), "1353.50");

    const struct {
        const char *customer, *from, *to, *type, *code;
        QStringList rows;
        const char* gross;
    } cases[] = {
        {"", "2024-05-01", "2024-05-02", "所有", "", {"FP2405010700001", "FP2405020700001"}, "1342.00"},
        {"", "", "", "所有", "", {"FP2404010700001", "FP2405010700001", "FP2405020700001", "FP2405030700001", "FP2405040700001", "FP2405050700001"}, "1363.50"},
        {"", "", "", "普票", "", {"FP2404010700001", "FP2405010700001", "FP2405030700001"}, "1147.50"},
        {"", "", "", "其它", "", {}, "0.00"},
        {"", "", "", "所有", "044", {"FP2405010700001", "FP2405020700001"}, "1342.00"},
        {"甲", "", "", "所有", "", {"FP2404010700001", "FP2405010700001", "FP2405020700001"}, "1349.00"},
    };
    for (const auto& c : cases) {
        list.searchBox()->setText(c.customer);
        list.fromBox()->setText(c.from);
        list.toBox()->setText(c.to);
        list.typeBox()->setCurrentText(c.type);
        list.codeBox()->setText(c.code);
        list.button("BitBtn1")->click();
        EXPECT_EQ(column(list.dataset(), "djh"), c.rows) << c.customer << c.from << c.type << c.code;
        EXPECT_EQ(list.grossTotal(), c.gross) << c.customer << c.from << c.type << c.code;
    }
}

// A tax worked out to seven decimals shows whole, in the list and in its total, and reads as money.
TEST_F(InvoiceTest, ATaxOfSevenDecimalsShowsWhole)
{
    sys.exec(QStringLiteral("insert into cl_fpb(fplb,fplx,dwmc,kprq,fpdm,fphm,bhsje,sl,se,jshj,bzsm,djh) values('进项','专票',"
                            "'广州市天河区顺丰达物流有限公司','2024-05-01 00:00:00','044001','1',1877.1889,0.13,244.034557,"
                            "2121.223457,'','FP2405010700001')"));
    TFormfpgl list;
    list.show();
    const plat::ListGrid* grid = list.grid();
    QStringList shown;
    for (int c = 0; c < grid->columns().size(); ++c) {
        const QString text = grid->model()->index(0, c).data().toString();
        shown << text;
        // The last column takes the rest of the width.
        if (c + 1 < grid->columns().size()) {
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(text) + 6) << text.toStdString();
        }
    }
    EXPECT_TRUE(shown.contains("244.034557")) << shown.join("|").toStdString();
    EXPECT_TRUE(shown.contains("1877.1889"));
    EXPECT_TRUE(shown.contains("广州市天河区顺丰达物流有限公司"));
    EXPECT_EQ(list.taxTotal(), "244.034557");
}

// An invoice's 12-digit code, its 20-digit number and a long remark in the last column read
// whole in the list, with no tooltip needed.
TEST_F(InvoiceTest, CodesNumbersAndALongRemarkReadWhole)
{
    const QString remark = QStringLiteral("这是一条二十八个字的备注说明文字用于检查最后一列是否完整");
    sys.exec(QStringLiteral("insert into cl_fpb(fplb,fplx,dwmc,kprq,fpdm,fphm,bhsje,sl,se,jshj,bzsm,djh) values('进项','专票',"
                            "'甲物流','2024-05-01 00:00:00','144031900111','24442000000012345678',100,0.13,13,113,'%1',"
                            "'FP2405010700001')").arg(remark));
    TFormfpgl list;
    list.resize(1024, 700);
    list.show();
    plat::ListGrid* grid = list.grid();
    grid->grab(); // paints the rows in sight
    QCoreApplication::processEvents();
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    int checked = 0;
    for (int c = 0; c < grid->columns().size(); ++c) {
        const QString text = grid->model()->index(0, c).data().toString();
        if (text != "144031900111" && text != "24442000000012345678" && text != remark)
            continue;
        ++checked;
        EXPECT_GE(grid->columnWidth(c) - margins, grid->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        EXPECT_EQ(grid->cellToolTip(0, c), "") << text.toStdString();
    }
    EXPECT_EQ(checked, 3);
}

// A whole invoice code and number in sight in the editor's boxes, with nothing scrolled away,
// in a large font too.
TEST_F(InvoiceTest, TheEditorShowsAWholeInvoiceCodeAndNumber)
{
    const QFont usual = QApplication::font();
    QFont large = usual;
    large.setPixelSize(20);
    QApplication::setFont(large);
    const auto restore = qScopeGuard([&] { QApplication::setFont(usual); });
    TFormxzfp d;
    d.BitBtn1Click();
    d.show();
    for (const auto& [name, text] : {std::pair{"Edit3", "144031900111"}, std::pair{"Edit4", "24442000000012345678"}}) {
        QLineEdit* edit = d.edit(QString::fromUtf8(name));
        edit->setText(QString::fromUtf8(text));
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        // 4: the line edit's own margin on both sides of its text.
        EXPECT_GE(contents.width() - 4, edit->fontMetrics().horizontalAdvance(edit->text())) << name;
    }
}

TEST_F(InvoiceTest, ChangeReplacesTheRowUnderItsNumberAndDeleteRemovesTheClickedOne)
{
    // The stored tax does not fit the rate: opening the invoice recomputes it, while the total
    // shows the stored value until a box changes.
    addInvoice("FP2405010700001", "专票", "甲公司", "2024-05-01", "044", "1", 1000, 0.13, 100, 1100);
    addInvoice("FP2405020700001", "普票", "乙公司", "2024-05-02", "", "", 20, 0, 0, 20);
    TFormfpgl list;
    list.show();
    const QString oldIid = sys.scalar("select iid from cl_fpb where djh='FP2405010700001'");
    list.dataset().first();
    CurrentRowId = oldIid.toLongLong();
    bool checked = false;
    whenDialogShows([&](QWidget* w) {
        auto* d = qobject_cast<TFormxzfp*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->button("BitBtn1")->isVisible());
        EXPECT_EQ(d->edit("edjh")->text(), "FP2405010700001");
        EXPECT_EQ(d->combo("cbfplx")->currentText(), "专票");
        EXPECT_EQ(d->edit("Edit2")->text(), "2024-05-01");
        EXPECT_EQ(d->edit("Edit5")->text(), "1000.00");
        EXPECT_EQ(d->edit("Edit7")->text(), "130.00");
        EXPECT_EQ(d->edit("Edit8")->text(), "1100.00");
        d->edit("Edit9")->setText("改");
        d->BitBtn2Click();
        EXPECT_FALSE(d->isVisible());
        checked = true;
    });
    list.button("BitBtn3")->click();
    ASSERT_TRUE(checked);
    EXPECT_EQ(sys.answers.lastText(), "修改成功！");
    EXPECT_EQ(sys.scalar("select count(*) from cl_fpb where djh='FP2405010700001'"), "1");
    EXPECT_EQ(sys.scalar("select bzsm from cl_fpb where djh='FP2405010700001'"), "改");
    EXPECT_EQ(sys.scalar("select se from cl_fpb where djh='FP2405010700001'"), "130");
    EXPECT_NE(sys.scalar("select iid from cl_fpb where djh='FP2405010700001'"), oldIid);
    EXPECT_EQ(list.dataset().recordCount(), 2);
    EXPECT_EQ(list.grossTotal(), "1120.00"); // the stored total: no amount box changed

    // A change whose insert fails leaves the stored invoice in place.
    dbhouse->adoacccon.run("alter table cl_fpb rename column bzsm to bzsm_gone");
    TFormxzfp d;
    d.BitBtn1Click();
    list.dataset().first();
    d.fillFrom(list.dataset());
    d.button("BitBtn2")->click();
    EXPECT_EQ(sys.answers.messages.last().caption, "错误");
    dbhouse->adoacccon.run("alter table cl_fpb rename column bzsm_gone to bzsm");
    EXPECT_EQ(sys.scalar("select count(*) from cl_fpb where djh='FP2405010700001'"), "1");

    // 删除 asks; No keeps the row, Yes deletes exactly the current one.
    list.button("BitBtn1")->click();
    ASSERT_TRUE(list.dataset().locate("djh", "FP2405020700001"));
    sys.answers.answers << false;
    list.button("BitBtn4")->click();
    EXPECT_EQ(sys.answers.lastText(), "您确定要删除你选择的这条记录吗？");
    EXPECT_EQ(sys.scalar("select count(*) from cl_fpb"), "2");
    ASSERT_TRUE(list.dataset().locate("djh", "FP2405020700001"));
    sys.answers.answers << true;
    list.button("BitBtn4")->click();
    EXPECT_EQ(column(list.dataset(), "djh"), QStringList{"FP2405010700001"});
    EXPECT_EQ(list.grossTotal(), "1100.00");
}

TEST_F(InvoiceTest, AnEmptyListChangesDeletesAndExportsNothing)
{
    TFormfpgl list;
    list.show();
    for (const char* name : {"BitBtn3", "BitBtn4", "BitBtn5"})
        list.button(name)->click();
    EXPECT_EQ(sys.answers.messages.size(), 0);
    EXPECT_EQ(list.amountTotal(), "0.00");
    // Both windows fit a 1024x768 screen.
    EXPECT_LE(list.minimumSizeHint().width(), 1024);
    TFormxzfp d;
    EXPECT_LE(d.width(), 1024);
    EXPECT_LE(d.height(), 768);
}

// The customer's ">>>" stays once the box had the focus, also after a lookup; the date boxes'
// buttons go when the focus leaves their box.
TEST_F(InvoiceTest, TheCustomerButtonStaysOnceShownAndTheDateButtonsHideAgain)
{
    TFormfpgl list;
    list.show();
    QApplication::setActiveWindow(&list);
    auto* customer = list.findChild<QPushButton*>("BitBtn9");
    auto* from = list.findChild<QPushButton*>("BitBtn7");
    auto focus = [&](const char* box) {
        list.findChild<QLineEdit*>(QString::fromUtf8(box))->setFocus();
        QCoreApplication::processEvents();
    };
    focus("Edit1");
    EXPECT_TRUE(customer->isVisible());
    focus("Edit2");
    EXPECT_TRUE(from->isVisible());
    EXPECT_TRUE(customer->isVisible());
    focus("Edit4");
    EXPECT_FALSE(from->isVisible());
    EXPECT_TRUE(customer->isVisible());
    customer->click(); // no customer stored: the lookup says so
    EXPECT_EQ(sys.answers.lastText(), "没有查询到您需要的记录！");
    EXPECT_TRUE(customer->isVisible());
}

TEST_F(InvoiceTest, TheMainWindowOpensTheListBehindItsGate)
{
    registerFinanceWindows();
    TFormmain w;
    w.show();
    w.Timer1()->stop();
    auto* navigation = w.findChild<QPushButton*>("spSkinButton14");
    w.menuRights().setEnabled("N45", true);
    navigation->click();
    plat::ChildWindow* opened = w.openWindow("TFormfpgl");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle(), "发票登记管理");
}

} // namespace
