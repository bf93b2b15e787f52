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

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::col;
using forms::kindCol;
using forms::moneyCol;
using forms::sumCol;
using Kind = plat::ContentKind;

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

    dbgrid1 = forms::queryGrid(
        this, u"dbgrid1"_s, &qhchz,
        {col(u"运输单号"_s, u"djh"_s, 130), kindCol(u"车牌号"_s, u"cphm"_s, Kind::Plate),
         kindCol(u"装货地点"_s, u"zhdd"_s, Kind::Address), kindCol(u"卸货地点"_s, u"xhdd"_s, Kind::Address),
         kindCol(u"发车日期"_s, u"drqc"_s, Kind::Date), col(u"公里"_s, u"gldbs"_s, 60), kindCol(u"公里数"_s, u"gls"_s, Kind::Count),
         kindCol(u"平均公里油价"_s, u"avgyj"_s, Kind::Price), kindCol(u"货物名称"_s, u"hwmc"_s, Kind::Name), sumCol(u"重量(吨位)"_s, u"zl"_s),
         col(u"吨价"_s, u"yfdj"_s, 70), moneyCol(u"运费金额"_s, u"yfje"_s), moneyCol(u"装货费用/抹账/破损"_s, u"zhyzje"_s),
         kindCol(u"结账方式"_s, u"jzfs"_s, Kind::Text), moneyCol(u"总收入金额"_s, u"zsrje"_s), moneyCol(u"加油费"_s, u"jyje"_s),
         moneyCol(u"其他金额"_s, u"qtxhje"_s), moneyCol(u"过路费ETC"_s, u"glje"_s), moneyCol(u"司机工资"_s, u"gzje"_s),
         kindCol(u"其他消费明细说明"_s, u"qtzcmx"_s, Kind::Note), moneyCol(u"总开支金额"_s, u"zzcje"_s),
         moneyCol(u"本趟利润"_s, u"btllje"_s), kindCol(u"登记日期"_s, u"djrq"_s, Kind::Date), col(u"年份"_s, u"nf"_s, 50),
         col(u"月份"_s, u"yf"_s, 50), kindCol(u"备注"_s, u"bzsm"_s, Kind::Note), kindCol(u"收款人"_s, u"skr"_s, Kind::Person)});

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
    filters.add(QString(), u"cphm"_s, plat::likeContains(Edit1->text()));
    filters.addDate(Edit2, u" and djrq>= :rq0 "_s, u"rq0"_s, u"登记日期不是有效的日期！"_s);
    filters.addDate(Edit3, u" and djrq<= :rq1 "_s, u"rq1"_s, u"登记日期不是有效的日期！"_s);
    if (!Edit6->text().isEmpty())
        filters.add(u" and djh= :djh "_s, u"djh"_s, Edit6->text());
    forms::openWithFooter(dbgrid1, qhchz, u"select * from w_ysmxb where cphm like :cphm "_s + filters.sql() + u" order by djh,iid "_s,
                       filters);
}

void TFormclyscx::BitBtn5Click()
{
    if (forms::hasRows(qhchz))
        ExportGridToFile(this, dbgrid1);
}
