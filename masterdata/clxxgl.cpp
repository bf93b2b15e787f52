// 车辆信息管理: lets the clerk search, add, change, delete and export the own vehicles.
#include "clxxgl.h"

#include "dbware.h"
#include "xzcl.h"

using namespace Qt::StringLiterals;
using forms::column;

// The vehicle list reads dataset qclgl and searches w_clxxb by the :cphm parameter, ordered by
// plate.
forms::ListWindowConfig TFormclxxgl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"车辆信息管理"_s;
    s.dataset = &Tdbhouse::qclgl;
    s.gridName = u"dbgrid1"_s;
    s.columns = {
        column(u"车牌号"_s, u"cphm"_s, plat::ContentKind::Plate),
        column(u"车辆类型"_s, u"cllx"_s, plat::ContentKind::Model),
        column(u"车架号"_s, u"cjh"_s, plat::ContentKind::Vin),
        column(u"发动机号"_s, u"fdjh"_s, plat::ContentKind::Vin),
        column(u"备注"_s, u"bzsm"_s, plat::ContentKind::Note),
        column(u"派车类别"_s, u"pclb"_s, false),
    };
    s.searchLabel = u"车牌号"_s;
    s.searchContent = plat::ContentKind::Plate;
    s.searchHead = u"select * from w_clxxb where cphm like :cphm order by cphm "_s;
    s.searchParams = {u"cphm"_s};
    s.buttons = forms::ListButtons::bitBtn();
    // The same TFormxzcl dialog serves both adding a vehicle and changing the current one.
    s.newDialog = forms::newAfterReset<TFormxzcl>();
    s.modifyDialog = forms::modifyCopying<TFormxzcl>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    // Deletes by the iid key, one vehicle row at a time.
    s.deleteSql = u"delete from w_clxxb where iid= :iid "_s;
    // importHidden is set, so this list shows no import button.
    s.importHidden = true;
    return s;
}

// All behaviour comes from layout(); the constructor adds nothing of its own.
TFormclxxgl::TFormclxxgl(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
