/*
 * Manages transport orders stored as lines in w_ysmxb. The window queries by plate substring, date
 * range, exact order number and exact customer. It opens the TFormxzclys editor either for a new
 * whole trip or for the trip of the selected row. It also deletes the selected order and exports
 * the grid. runEditor wraps both editor paths: whatever happens, the editor is destroyed before
 * the list is queried again. The delete path records the selected row's position before it
 * requeries, then puts the selection back at that position, clamped to the new row count.
 */
#include "clysgl.h"

#include "boxbutton.h"
#include "dbware.h"
#include "entrydialog.h"
#include "fieldtext.h"
#include "gridexport.h"
#include "guard.h"
#include "likepattern.h"
#include "messages.h"
#include "orderdelete.h"
#include "querysupport.h"
#include "wraprow.h"
#include "xzclys.h"
#include "ysline.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

QList<plat::GridColumn> TransportOrderColumns()
{
    const forms::DocTable& lines = TripLineTable();
    // The customer column comes first and carries the footer label, then the trip line's listed
    // columns, then djh with its own footer text, and zdjh last.
    const QList<forms::Shown> shown = QList<forms::Shown>{{u"khmc"_s, QString(), u"合计："_s}} + lines.listed()
                                      + QList<forms::Shown>{{u"djh"_s, QString(), u"合计:"_s}, u"zdjh"_s};
    return lines.grid(shown, forms::DocTable::Sums::Shown);
}

TFormclysgl::TFormclysgl(QWidget* parent) : plat::ChildWindow(parent), qhchz(*dbhouse->qhchz)
{
    setObjectName(u"Formclysgl"_s);
    setWindowTitle(u"车辆运输管理"_s);

    auto* box = new QGroupBox(u"查询条件"_s, this);
    Edit1 = forms::lineBox(box, u"Edit1"_s);
    Edit2 = forms::lineBox(box, u"Edit2"_s, 100);
    Edit3 = forms::lineBox(box, u"Edit3"_s, 100);
    Edit6 = forms::lineBox(box, u"Edit6"_s, 140);
    Edit4 = forms::lineBox(box, u"Edit4"_s, 140);
    forms::attachVehicleButton(Edit1, u"BitBtn9"_s, Edit2);
    forms::attachDatePicker(Edit2, u"BitBtn7"_s, [this] { Edit3->setFocus(); });
    forms::attachDatePicker(Edit3, u"BitBtn8"_s, [this] { Edit6->setFocus(); });
    forms::attachCustomerButton(Edit4, u"BitBtn10"_s, Edit6);

    // Two groups of boxes, side by side where the window is wide enough.
    auto* filters = new forms::WrapRow(box);
    filters->addPart(forms::labelledBoxes(box, {{u"车牌号"_s, Edit1}, {u"登记日期从"_s, Edit2}, {u"到"_s, Edit3}}));
    filters->addPart(forms::labelledBoxes(box, {{u"运输单号"_s, Edit6}, {u"客户名称"_s, Edit4}}));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn1"_s, u"查询"_s, [this] { BitBtn1Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn2"_s, u"新增整趟运输单"_s, [this] { BitBtn2Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn3"_s, u"修改"_s, [this] { BitBtn3Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn4"_s, u"删除"_s, [this] { BitBtn4Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn5"_s, u"导出Excel"_s, [this] { BitBtn5Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn6"_s, u"返回"_s, [this] { close(); }));
    auto* hint = new QLabel(u"提示：请先点击“新增运输单”按钮！"_s, box);
    hint->setStyleSheet(u"color: red;"_s);
    buttons->addWidget(hint);
    buttons->addStretch();
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(filters);
    boxLayout->addLayout(buttons);

    dbgrid1 = forms::queryGrid(this, u"dbgrid1"_s, &qhchz, TransportOrderColumns());
    // Clicking several headers sorts by several columns.
    dbgrid1->setMultiColumnSort(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(dbgrid1, 1);
}

void TFormclysgl::firstShow()
{
    Edit1->clear();
    Edit6->clear();
    forms::showRecentDays(Edit2, Edit3);
    plat::guarded(this, [this] { BitBtn1Click(); });
}

void TFormclysgl::closeDatasets()
{
    dbgrid1->setFooterVisible(false);
    qhchz.close();
}

void TFormclysgl::BitBtn1Click()
{
    dbhouse->ReconnectIfServerLost();
    dbgrid1->setFooterVisible(false);
    qhchz.close();
    forms::Filters filters;
    // As in the lookup window, the plate only binds :cphm, because the `like` clause is part of
    // the base query.
    filters.add(QString(), u"cphm"_s, plat::likeContains(Edit1->text()));
    filters.addDate(Edit2, u" and djrq>= :rq0 "_s, u"rq0"_s, u"登记日期不是有效的日期！"_s);
    filters.addDate(Edit3, u" and djrq<= :rq1 "_s, u"rq1"_s, u"登记日期不是有效的日期！"_s);
    if (!Edit6->text().isEmpty())
        filters.add(u" and djh= :djh "_s, u"djh"_s, Edit6->text());
    // The customer is matched exactly, not as a substring like the plate.
    if (!Edit4->text().isEmpty())
        filters.add(u" and khmc= :khmc "_s, u"khmc"_s, Edit4->text());
    forms::openWithFooter(dbgrid1, qhchz, u"select * from w_ysmxb where cphm like :cphm "_s + filters.sql() + u" order by djh,iid "_s,
                       filters);
}

template <class Prepare>
void TFormclysgl::runEditor(Prepare prepare)
{
    // The editor is created inside the try, so a failing constructor or prepare also leads to the
    // list being queried again.
    std::unique_ptr<TFormxzclys> editor;
    try {
        editor = std::make_unique<TFormxzclys>(this);
        prepare(*editor);
        editor->exec();
    } catch (...) {
        // The list is brought up to date before the error is told.
        editor.reset();
        // The relist runs under plat::guarded, so a failure there does not replace the exception
        // that is rethrown.
        plat::guarded(this, [this] { BitBtn1Click(); });
        throw;
    }
    editor.reset();
    // On the normal path the relist is not guarded; its errors go to whoever called the button
    // handler.
    BitBtn1Click();
}

void TFormclysgl::BitBtn2Click()
{
    // A new trip starts the way the editor's own first button starts it.
    runEditor([](TFormxzclys& editor) { editor.BitBtn1Click(); });
}

void TFormclysgl::BitBtn3Click()
{
    if (!forms::hasRows(qhchz))
        return;
    // The header fields are copied from the current dataset row before the editor opens, since the
    // editor's relist afterwards closes and reopens qhchz.
    StoredTripHeader clicked;
    clicked.djrq = qhchz.asDate(u"djrq"_s);
    clicked.nf = int(qhchz.asInteger(u"nf"_s));
    clicked.yf = int(qhchz.asInteger(u"yf"_s));
    clicked.zdjh = qhchz.text(u"zdjh"_s);
    clicked.cphm = qhchz.text(u"cphm"_s);
    clicked.yskje = qhchz.asFloat(u"yskje"_s);
    clicked.wskje = qhchz.asFloat(u"wskje"_s);
    clicked.skr = qhchz.text(u"skr"_s);
    runEditor([&clicked](TFormxzclys& editor) { editor.LoadTrip(clicked); });
}

void TFormclysgl::BitBtn4Click()
{
    if (!forms::hasRows(qhchz))
        return;
    const QString djh = qhchz.text(u"djh"_s);
    if (!plat::askYesNo(this, u"您确定要删除运输单号为：%1的运输单吗？"_s.arg(djh)))
        return;
    // The position among the shown rows is taken before the requery. If the deleted order was row
    // 5 of 10, the new 9-row list selects row 5, the order that was below it. If it was row 9, the
    // clamp selects row 8, the new last row.
    const int shown = dbgrid1->shownRow(qhchz.recNo());
    dbhouse->ReconnectIfServerLost();
    DeleteTransportOrder(djh);
    BitBtn1Click();
    // The list stays where the deleted order was: on the order below it, or the last one.
    if (dbgrid1->rowCountShown() > 0)
        dbgrid1->selectRow(std::clamp(shown, 0, dbgrid1->rowCountShown() - 1));
}

void TFormclysgl::BitBtn5Click()
{
    if (forms::hasRows(qhchz))
        ExportGridToFile(this, dbgrid1);
}
