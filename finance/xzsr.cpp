// 新增收入(批量关联运单号): settles the listed orders in full, one receipt per order.
#include "xzsr.h"

#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "contentkind.h"
#include "dbware.h"
#include "dcysxx.h"
#include "guard.h"
#include "ledger.h"
#include "listgrid.h"
#include "messages.h"
#include "orderpick.h"
#include "querysupport.h"
#include "rounding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::col;

namespace {

// The orders gathered for settling are the rows of the local table x_sjglb, read through qglbd,
// which is also what dbgrid1 shows.
plat::Dataset& selection()
{
    return *dbhouse->qglbd;
}

// What the listed orders still owe (0 for an empty list).
double listedOutstanding()
{
    return dbhouse->LocalSum(u"select sum(wskje) as expr1001 from x_sjglb   "_s);
}

} // namespace

// Edit1, Edit2, Edit3, ComboBox5, manualNumber and the buttons BitBtn1, BitBtn4 and BitBtn7 come
// from ReceiptEntry; this constructor only places them.
TFormxzsr::TFormxzsr(QWidget* parent) : ReceiptEntry(parent)
{
    setObjectName(u"Formxzsr"_s);
    setWindowTitle(u"新增收入(批量关联运单号)"_s);
    // Closed through 返回 only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* listGroup = new QGroupBox(u"关联运输单号"_s, this);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(makeButton(u"BitBtn8"_s, u"选择运输单号"_s, [this] { BitBtn8Click(); }));
    listButtons->addWidget(makeButton(u"BitBtn9"_s, u"移除一行运输单"_s, [this] { BitBtn9Click(); }));
    listButtons->addWidget(makeButton(u"BitBtn10"_s, u"清除列表中全部记录"_s, [this] { BitBtn10Click(); }));
    listButtons->addStretch();
    dbgrid1 = forms::queryGrid(listGroup, u"dbgrid1"_s, &selection(),
                            {col(u"运输单号"_s, u"djh"_s, 130), forms::kindCol(u"客户名称"_s, u"khmc"_s, plat::ContentKind::Name),
                             forms::kindCol(u"车牌号码"_s, u"cphm"_s, plat::ContentKind::Plate),
                             forms::kindCol(u"装货地点"_s, u"zhdd"_s, plat::ContentKind::Address),
                             forms::kindCol(u"卸货地点"_s, u"xhdd"_s, plat::ContentKind::Address),
                             forms::amountCol(u"运费金额"_s, u"srje"_s), forms::amountCol(u"已收款金额"_s, u"yskje"_s),
                             forms::amountCol(u"未收款金额"_s, u"wskje"_s), col(u"登记日期"_s, u"djrq"_s),
                             col(u"年份"_s, u"nf"_s, 50), col(u"月份"_s, u"yf"_s, 50)});
    // Searching inside the grid is switched off.
    dbgrid1->setFindEnabled(false);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addLayout(listButtons);
    listLayout->addWidget(dbgrid1);

    // Finding one order by plate or number; nothing reads what it finds.
    plateGroup = new QGroupBox(u"车牌号码"_s, this);
    Edit4 = new QLineEdit(plateGroup);
    Edit4->setObjectName(u"Edit4"_s);
    Edit7 = new QLineEdit(plateGroup);
    Edit7->setObjectName(u"Edit7"_s);
    forms::attachBoxButton(Edit4, u"BitBtn5"_s, [this] { plat::guarded(this, [this] { BitBtn5Click(); }); });
    auto* plateRow = new QHBoxLayout(plateGroup);
    plateRow->addWidget(new QLabel(u"车牌号码"_s, plateGroup));
    plateRow->addWidget(Edit4);
    plateRow->addWidget(new QLabel(u"运输单号"_s, plateGroup));
    plateRow->addWidget(Edit7);
    plateGroup->hide();

    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(Edit1);
    summaryRow->addWidget(BitBtn4);
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(u"收入金额"_s, this), 0, 0);
    boxes->addWidget(Edit2, 0, 1);
    boxes->addWidget(new QLabel(u"结账方式"_s, this), 0, 2);
    boxes->addWidget(ComboBox5, 0, 3);
    boxes->addWidget(new QLabel(u"摘要"_s, this), 1, 0);
    boxes->addLayout(summaryRow, 1, 1);
    boxes->addWidget(new QLabel(u"登记日期"_s, this), 1, 2);
    boxes->addWidget(Edit3, 1, 3);
    boxes->addWidget(manualNumber, 2, 0, 1, 4);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);

    auto* body = new QVBoxLayout;
    body->addWidget(listGroup, 1);
    body->addWidget(plateGroup);
    body->addLayout(boxes);
    // The save is wired here, wrapped in plat::guarded like the other handlers of this dialog.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn1Click(); }); });
    finishLayout(body, {BitBtn7, BitBtn1, BitBtn2});
    resize(960, 560);
}

void TFormxzsr::ini()
{
    // Only the boxes are reset here; the list itself is emptied in showEvent and after a
    // successful save.
    resetCommon();
    Edit4->clear();
    Edit7->clear();
}

void TFormxzsr::showEvent(QShowEvent* event)
{
    ReceiptEntry::showEvent(event);
    // A list left by an earlier showing that was closed without saving starts over.
    plat::guarded(this, [] {
        // The delete comes before the reopen, so the grid opens on an empty list.
        dbhouse->qupbd->execSql(u"delete from x_sjglb "_s);
        selection().close();
        selection().open(u"select * from x_sjglb order by iid "_s);
    });
}

void TFormxzsr::hideEvent(QHideEvent* event)
{
    // The list dataset is closed while the dialog is hidden; showEvent empties the table and
    // reopens it.
    selection().close();
    ReceiptEntry::hideEvent(event);
}

void TFormxzsr::showList()
{
    // The amount box is set to what the listed orders still owe, so an untouched box passes the
    // check in BitBtn1Click. For example, orders owing 300 and 150.5 put 450.5 in the box.
    plat::setBoxNumber(Edit2, listedOutstanding());
    selection().close();
    selection().open(u"select * from x_sjglb order by iid "_s);
}

void TFormxzsr::BitBtn8Click()
{
    // The server connection is checked before the picker queries w_yshzb.
    dbhouse->ReconnectIfServerLost();
    // The orders registered within the last year, today included.
    PickOrders(
        this, u"select * from w_yshzb where djrq>= :rq0 and djrq<= :rq1 order by cphm,djh "_s,
        [](plat::Dataset& qty) {
            // The range runs from 365 days before today to today, both ends included by the >= and
            // <= in the query.
            qty.setDate(u"rq0"_s, plat::today().addDays(-365));
            qty.setDate(u"rq1"_s, plat::today());
        },
        [this](const TFormdcysxx& picker) {
            // Adding and then refreshing keeps the amount box in step with the new list.
            addTicked(picker);
            showList();
        });
}

void TFormxzsr::addTicked(const TFormdcysxx& picker)
{
    plat::Dataset& orders = picker.orders();
    // All inserts of one pick go into x_sjglb on the local connection under one transaction.
    plat::Transaction transaction(dbhouse->bdado);
    plat::Dataset& qcxbd = *dbhouse->qcxbd;
    plat::Dataset& qinsbd = *dbhouse->qinsbd;
    qinsbd.close();
    // The insert is prepared once outside the loop; each ticked row rebinds all eleven parameters
    // before it runs.
    qinsbd.setSql(u"insert into x_sjglb(djh,cphm,zhdd,xhdd,srje,yskje,wskje,djrq,nf,yf,khmc) "_s
                  + u" values(:djh,:cphm,:zhdd,:xhdd,:srje,:yskje,:wskje,:djrq,:nf,:yf,:khmc) "_s);
    for (int row : picker.tickedRows()) {
        const QString djh = orders.textAt(row, orders.fieldIndex(u"djh"_s));
        qcxbd.close();
        // An order already in the list is skipped, so picking it again does not add a second row.
        qcxbd.setSql(u"select count(*) as expr1001 from x_sjglb where djh= :djh "_s);
        qcxbd.setText(u"djh"_s, djh);
        qcxbd.open();
        const qint64 listed = qcxbd.asInteger(u"expr1001"_s);
        qcxbd.close();
        if (listed != 0)
            continue;
        // Each name must be a column both of the picker's orders dataset and of x_sjglb, because
        // the same name is used to read the value and to bind it.
        for (const char* field : {"djh", "cphm", "zhdd", "xhdd", "srje", "yskje", "wskje", "djrq", "nf", "yf", "khmc"}) {
            const QString name = QString::fromLatin1(field);
            qinsbd.setParam(name, orders.valueAt(row, orders.fieldIndex(name)));
        }
        qinsbd.execSql();
    }
    transaction.commit();
}

void TFormxzsr::BitBtn9Click()
{
    dbhouse->ReconnectIfServerLost();
    // An empty list leaves nothing to remove.
    if (!forms::hasRows(selection()))
        return;
    // A negative row means the grid has no current row; nothing is asked or deleted then.
    const int row = dbgrid1->currentDatasetRow();
    if (row < 0 || !plat::askYesNo(this, u"您确定要移除一行记录吗？"_s))
        return;
    plat::Dataset& qupbd = *dbhouse->qupbd;
    qupbd.close();
    qupbd.setSql(u"delete from x_sjglb where iid= :iid "_s);
    // The row is removed by its iid in x_sjglb, not by its order number.
    qupbd.setInteger(u"iid"_s, selection().valueAt(row, selection().fieldIndex(u"iid"_s)).toLongLong());
    qupbd.execSql();
    showList();
}

void TFormxzsr::BitBtn10Click()
{
    if (!forms::hasRows(selection()))
        return;
    if (!plat::askYesNo(this, u"您确定要清除列中表全部记录吗？"_s))
        return;
    dbhouse->qupbd->execSql(u"delete from x_sjglb "_s);
    showList();
}

void TFormxzsr::BitBtn1Click()
{
    dbhouse->ReconnectIfServerLost();
    const std::optional<Typed> typed = readTyped();
    if (!typed)
        return;
    // Cents decide: the box shows the sum as text, which need not read back as the same double.
    if (RoundDecimals(typed->amount, 2) != RoundDecimals(listedOutstanding(), 2)) {
        forms::refuse(Edit2, u"不能保存，批量关联运输单号，收入金额要和关联的运输单未付款金额一样！"_s);
        return;
    }

    struct Listed {
        ledger::Receipt receipt;
        double outstanding = 0;
    };
    QList<Listed> listed;
    {
        plat::Dataset& qcxbd = *dbhouse->qcxbd;
        qcxbd.close();
        // Every receipt is built from the list first, and the query is closed, before the ledger
        // transaction opens.
        qcxbd.open(u"select * from x_sjglb order by iid "_s);
        for (qcxbd.first(); !qcxbd.eof(); qcxbd.next()) {
            ledger::Receipt r;
            r.qkdh = qcxbd.text(u"djh"_s);
            r.zy = typed->zy;
            // Each receipt carries its own order's outstanding amount, not the typed amount, which
            // only had to equal their total. For example, orders owing 300 and 150.5 get receipts
            // of 300 and 150.5.
            r.hkje = qcxbd.asFloat(u"wskje"_s);
            r.djrq = typed->djrq;
            r.khmc = qcxbd.text(u"khmc"_s);
            // The receipt's khbh field is filled with the order's plate number.
            r.khbh = qcxbd.text(u"cphm"_s);
            r.skfs = ComboBox5->currentText();
            listed.append({r, r.hkje});
        }
        qcxbd.close();
    }
    // With an empty list, a typed 0 would pass the amount check; this return keeps such a save
    // from booking anything.
    if (listed.isEmpty())
        return;

    {
        // The whole batch or nothing: an order changed elsewhere since it was listed stops it.
        plat::Transaction transaction(dbhouse->adoacccon);
        for (const Listed& l : std::as_const(listed))
            ledger::BookBatchReceipt(l.receipt, l.outstanding);
        transaction.commit();
    }

    plat::guarded(this, [this] {
        // The list is emptied only after the commit, so a batch that fails leaves its orders
        // listed for another try.
        dbhouse->qupbd->execSql(u"delete from x_sjglb "_s);
        showList();
    });
    finishSave(typed->zy, [this] { ini(); });
}

void TFormxzsr::BitBtn5Click()
{
    // The found order only fills the hidden plate group; nothing else reads Edit4 or Edit7.
    pickOrderByPlateOrNumber(Edit4->text(), [this](const plat::Dataset& order) {
        Edit4->setText(order.text(u"cphm"_s));
        Edit7->setText(order.text(u"djh"_s));
    });
}
