/*
 * A modal dialog for picking and ticking transport orders from w_yshzb. It starts with the rows
 * the caller already put into its dataset (qty when none is given). Ticks are kept in m_ticks by
 * iid together with each order's registration date, not in the dataset, so they outlast a new
 * search. A new search first drops only the ticks dated inside its period. The caller reads
 * tickedRows after done returns Confirmed (6) or Cancelled (7).
 */
#include "dcysxx.h"

#include "boxbutton.h"
#include "clock.h"
#include "dberror.h"
#include "dbware.h"
#include "entrydialog.h"
#include "fieldtext.h"
#include "guard.h"
#include "likepattern.h"
#include "pushbutton.h"
#include "querysupport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::amountCol;
using forms::col;
using forms::kindCol;
using Kind = plat::ContentKind;

TFormdcysxx::TFormdcysxx(QWidget* owner, plat::Dataset* orders)
    : plat::WorkDialog(owner), m_orders(orders ? *orders : *dbhouse->qty)
{
    setObjectName(u"Formdcysxx"_s);
    setWindowTitle(u"运输单信息查询"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* box = new QGroupBox(u"查询条件"_s, this);
    Edit1 = forms::lineBox(box, u"Edit1"_s, 150);
    Edit2 = forms::lineBox(box, u"Edit2"_s, 100);
    Edit3 = forms::lineBox(box, u"Edit3"_s, 100);
    forms::attachCustomerButton(Edit1, u"BitBtn9"_s, Edit2);
    forms::attachDatePicker(Edit2, u"BitBtn7"_s, [this] { Edit3->setFocus(); });
    forms::attachDatePicker(Edit3, u"BitBtn8"_s);
    auto* paid = new QFrame(box);
    paid->setFrameShape(QFrame::StyledPanel);
    auto* paidRow = new QHBoxLayout(paid);
    rbb1 = new QRadioButton(u"所有"_s, paid);
    rbb2 = new QRadioButton(u"已收清"_s, paid);
    rbb3 = new QRadioButton(u"未收清"_s, paid);
    rbb1->setObjectName(u"rbb1"_s);
    rbb2->setObjectName(u"rbb2"_s);
    rbb3->setObjectName(u"rbb3"_s);
    rbb1->setChecked(true);
    for (QRadioButton* rb : {rbb1, rbb2, rbb3}) {
        paidRow->addWidget(rb);
        // Each radio button reruns the query at once, under plat::guarded, so a bad date gives the
        // guarded error handling instead of escaping the slot.
        connect(rb, &QRadioButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn1Click(); }); });
    }

    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(u"客用户名称"_s, box));
    row->addWidget(Edit1);
    row->addWidget(new QLabel(u"登记日期从"_s, box));
    row->addWidget(Edit2);
    row->addWidget(new QLabel(u"到"_s, box));
    row->addWidget(Edit3);
    row->addWidget(paid);
    row->addWidget(forms::makeGuardedButton(this, u"BitBtn1"_s, u"查询"_s, [this] { BitBtn1Click(); }));
    row->addStretch();

    DBGridEh1 = forms::queryGrid(this, u"DBGridEh1"_s, &m_orders,
                              {col(u"选择"_s, u"sfxz"_s, 40), col(u"运输单号"_s, u"djh"_s, 130), kindCol(u"客户名称"_s, u"khmc"_s, Kind::Name),
                               kindCol(u"车牌号码"_s, u"cphm"_s, Kind::Plate), kindCol(u"装货地点"_s, u"zhdd"_s, Kind::Address),
                               kindCol(u"卸货地点"_s, u"xhdd"_s, Kind::Address), amountCol(u"运费金额"_s, u"srje"_s),
                               amountCol(u"已收款金额"_s, u"yskje"_s), amountCol(u"未收款金额"_s, u"wskje"_s),
                               kindCol(u"登记日期"_s, u"djrq"_s, Kind::Date), col(u"年份"_s, u"nf"_s, 50), col(u"月份"_s, u"yf"_s, 50)});
    // Cells, not rows: the tick column is edited in place.
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The grid asks isTicked and setTicked by dataset row; the state lives in m_ticks, keyed by
    // iid.
    DBGridEh1->setTickColumn(
        u"sfxz"_s, [this](int row) { return isTicked(row); }, [this](int row, bool on) { setTicked(row, on); });

    QPushButton* choose = plat::pushButton(this, u"BitBtn2"_s, u"选择"_s);
    // The caller tells the buttons apart by the result code passed to done.
    connect(choose, &QPushButton::clicked, this, plat::guard(this, [this] { done(Confirmed); }));
    QPushButton* cancel = plat::pushButton(this, u"BitBtn3"_s, u"取消"_s);
    connect(cancel, &QPushButton::clicked, this, plat::guard(this, [this] { done(Cancelled); }));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(choose);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(bottom);
    resize(1000, 600);

    // The grid keeps the caller's rows; the dialog does not search by itself.
    Edit2->setText(plat::dateText(plat::today().addDays(-60)));
    Edit3->setText(plat::dateText(plat::today()));
}

bool TFormdcysxx::isTicked(int datasetRow) const
{
    // A row without an iid never counts as ticked.
    const QVariant iid = m_orders.valueAt(datasetRow, m_orders.fieldIndex(u"iid"_s));
    return !iid.isNull() && m_ticks.contains(iid.toLongLong());
}

void TFormdcysxx::setTicked(int datasetRow, bool ticked)
{
    const qint64 iid = m_orders.valueAt(datasetRow, m_orders.fieldIndex(u"iid"_s)).toLongLong();
    if (ticked) {
        const QVariant djrq = m_orders.valueAt(datasetRow, m_orders.fieldIndex(u"djrq"_s));
        // The date is kept so that BitBtn1Click can drop the ticks dated inside a searched period.
        m_ticks.insert(iid, djrq.toDate());
    } else {
        m_ticks.remove(iid);
    }
}

QList<int> TFormdcysxx::tickedRows() const
{
    QList<int> rows;
    // An inactive dataset gives an empty list, with no field lookups.
    if (!m_orders.active())
        return rows;
    for (int r = 0; r < m_orders.recordCount(); ++r)
        if (isTicked(r))
            rows << r;
    return rows;
}

void TFormdcysxx::BitBtn1Click()
{
    // Both dates are read before anything is cleared or listed.
    const std::optional<QDate> rq0 = plat::parseDate(Edit2->text());
    const std::optional<QDate> rq1 = plat::parseDate(Edit3->text());
    // Nothing is changed unless both dates parse, so a bad date leaves both the ticks and the rows
    // untouched.
    if (!rq0 || !rq1)
        throw plat::UserError(u"登记日期不是有效的日期！"_s);
    // Both bounds are inclusive. Searching 1 to 31 January drops a tick dated 15 January or 31
    // January, but keeps one dated 5 February.
    for (auto tick = m_ticks.begin(); tick != m_ticks.end();) {
        if (tick.value() >= *rq0 && tick.value() <= *rq1)
            tick = m_ticks.erase(tick);
        else
            ++tick;
    }

    dbhouse->ReconnectIfServerLost();
    forms::Filters filters;
    filters.add(QString(), u"khmc"_s, plat::likeContains(Edit1->text()));
    // The messages are empty because both dates were already checked above.
    filters.addDate(Edit2, u" and djrq>= :rq0 "_s, u"rq0"_s, QString());
    filters.addDate(Edit3, u" and djrq<= :rq1 "_s, u"rq1"_s, QString());
    // Overpaid orders count as paid.
    if (rbb2->isChecked())
        filters.add(u" and wskje<= :wskje "_s, u"wskje"_s, 0.0);
    if (rbb3->isChecked())
        filters.add(u" and wskje> :wskje "_s, u"wskje"_s, 0.0);
    // The new search replaces the caller's rows in the same dataset. Ticks kept from outside the
    // period show again only if their iid is among the new rows.
    forms::openWithFooter(DBGridEh1, m_orders, u"select * from w_yshzb where khmc like :khmc   "_s + filters.sql() + u" order by djh,iid "_s,
                       filters);
}
