/*
 * Looks up stored transport lines in w_ysmxb. The filters are a plate substring, a registration
 * date range and an exact order number. The grid's columns come from TripLineTable's listed
 * columns with djh put first, and the sums show in the footer. firstShow clears the plate and
 * order boxes, fills a recent range of days into the two date boxes and runs the query. The query
 * and the export share the dataset qhchz with other windows that bind to dbhouse->qhchz.
 */
#include "clyscx.h"

#include "boxbutton.h"
#include "dbware.h"
#include "entrydialog.h"
#include "fieldtext.h"
#include "gridexport.h"
#include "guard.h"
#include "likepattern.h"
#include "querysupport.h"
#include "wraprow.h"
#include "ysline.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormclyscx::TFormclyscx(QWidget* parent) : plat::ChildWindow(parent), qhchz(*dbhouse->qhchz)
{
    setObjectName(u"Formclyscx"_s);
    setWindowTitle(u"车辆运输查询"_s);
    auto* box = new QGroupBox(u"查询条件"_s, this);
    Edit1 = forms::lineBox(box, u"Edit1"_s);
    Edit2 = forms::lineBox(box, u"Edit2"_s, 100);
    Edit3 = forms::lineBox(box, u"Edit3"_s, 100);
    Edit6 = forms::lineBox(box, u"Edit6"_s, 140);
    // This window's vehicle button leaves the vehicle source as it stands.
    forms::attachVehicleButton(Edit1, u"BitBtn9"_s, Edit2, false);
    // Each date picker moves focus on along the boxes: from the first date to the second, then to
    // the order number.
    forms::attachDatePicker(Edit2, u"BitBtn7"_s, [this] { Edit3->setFocus(); });
    forms::attachDatePicker(Edit3, u"BitBtn8"_s, [this] { Edit6->setFocus(); });
    // The boxes, then the buttons: beside each other where the window is wide enough.
    auto* wrap = new forms::WrapRow(box);
    wrap->addPart(forms::labelledBoxes(box, {{u"车牌号"_s, Edit1}, {u"登记日期从"_s, Edit2}, {u"到"_s, Edit3}}));
    wrap->addPart(forms::labelledBoxes(box, {{u"运输单号"_s, Edit6},
                                          {QString(), forms::makeGuardedButton(this, u"BitBtn1"_s, u"查询"_s, [this] { BitBtn1Click(); })},
                                          {QString(), forms::makeGuardedButton(this, u"BitBtn5"_s, u"导出Excel"_s, [this] { BitBtn5Click(); })},
                                          {QString(), forms::makeGuardedButton(this, u"BitBtn6"_s, u"返回"_s, [this] { close(); })}}));
    (new QHBoxLayout(box))->addWidget(wrap);

    dbgrid1 = forms::queryGrid(this, u"dbgrid1"_s, &qhchz,
                               TripLineTable().grid(QList<forms::Shown>{u"djh"_s} + TripLineTable().listed(),
                                                    forms::DocTable::Sums::Shown));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(dbgrid1, 1);
}

void TFormclyscx::firstShow()
{
    Edit1->clear();
    Edit6->clear();
    forms::showRecentDays(Edit2, Edit3);
    plat::guarded(this, [this] { BitBtn1Click(); });
}

void TFormclyscx::closeDatasets()
{
    dbgrid1->setFooterVisible(false);
    qhchz.close();
}

void TFormclyscx::BitBtn1Click()
{
    dbhouse->ReconnectIfServerLost();
    dbgrid1->setFooterVisible(false);
    qhchz.close();
    forms::Filters filters;
    // This adds no SQL text, because the base query already holds `cphm like :cphm`; it only binds
    // the pattern built from the plate box.
    filters.add(QString(), u"cphm"_s, plat::likeContains(Edit1->text()));
    // Both dates go through addDate, which takes the condition, the parameter name and the message
    // shown for a date that is not valid.
    filters.addDate(Edit2, u" and djrq>= :rq0 "_s, u"rq0"_s, u"登记日期不是有效的日期！"_s);
    filters.addDate(Edit3, u" and djrq<= :rq1 "_s, u"rq1"_s, u"登记日期不是有效的日期！"_s);
    // An empty order box adds no condition, so every order in the range is listed.
    if (!Edit6->text().isEmpty())
        filters.add(u" and djh= :djh "_s, u"djh"_s, Edit6->text());
    // Ordering by djh and then iid keeps an order's lines together in iid order.
    forms::openWithFooter(dbgrid1, qhchz, u"select * from w_ysmxb where cphm like :cphm "_s + filters.sql() + u" order by djh,iid "_s,
                       filters);
}

void TFormclyscx::BitBtn5Click()
{
    if (forms::hasRows(qhchz))
        ExportGridToFile(this, dbgrid1);
}
