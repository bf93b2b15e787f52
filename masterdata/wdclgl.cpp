// 外调车队管理: lets the clerk search, add, change, delete and export the external fleet vehicles.
#include "wdclgl.h"

#include "dbware.h"
#include "xzwdcl.h"

using namespace Qt::StringLiterals;
using forms::column;

forms::ListWindowConfig TFormwdclgl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"外调车队管理"_s;
    s.dataset = &Tdbhouse::qclgl;
    s.gridName = u"dbgrid1"_s;
    s.columns = {
        column(u"车牌号"_s, u"cphm"_s, plat::ContentKind::Plate),
        column(u"所属车队"_s, u"sscd"_s, plat::ContentKind::Name),
        column(u"备注"_s, u"bzsm"_s, plat::ContentKind::Note),
        column(u"派车类别"_s, u"pclb"_s, false),
    };
    s.searchLabel = u"车牌号"_s;
    // The search box is given the same content kind as the plate column it searches.
    s.searchContent = plat::ContentKind::Plate;
    s.searchHead = u"select * from w_wdclxxb where cphm like :cphm order by cphm "_s;
    s.searchParams = {u"cphm"_s};
    s.buttons = forms::ListButtons::bitBtn();
    // Adding and changing use the same dialog class. A new vehicle gets a freshly reset dialog,
    // and a change gets one that copies the current row.
    s.newDialog = forms::newAfterReset<TFormxzwdcl>();
    s.modifyDialog = forms::modifyCopying<TFormxzwdcl>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    s.deleteSql = u"delete from w_wdclxxb where iid= :iid "_s;
    // The import dialog is named by its class name as a string.
    s.importDialog = u"TFormdrwdcl"_s;
    return s;
}

TFormwdclgl::TFormwdclgl(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
