// 外调车队管理: lets the clerk search, add, change, delete and export the external fleet vehicles.
#include "wdclgl.h"

#include "dbware.h"
#include "xzwdcl.h"

using namespace Qt::StringLiterals;
using md::column;

md::ListWindowConfig TFormwdclgl::layout()
{
    md::ListWindowConfig s;
    s.caption = u"外调车队管理"_s;
    s.dataset = &Tdbhouse::qclgl;
    s.gridName = u"dbgrid1"_s;
    s.columns = {
        column(u"车牌号"_s, u"cphm"_s),
        column(u"所属车队"_s, u"sscd"_s),
        column(u"备注"_s, u"bzsm"_s),
        column(u"派车类别"_s, u"pclb"_s, false),
    };
    s.searchLabel = u"车牌号"_s;
    s.searchHead = u"select * from w_wdclxxb where cphm like :cphm order by cphm "_s;
    s.searchParams = {u"cphm"_s};
    s.buttons = md::ListButtons::bitBtn();
    s.newDialog = md::newAfterReset<TFormxzwdcl>();
    s.modifyDialog = md::modifyCopying<TFormxzwdcl>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    s.deleteSql = u"delete from w_wdclxxb where iid= :iid "_s;
    s.importDialog = u"TFormdrwdcl"_s;
    return s;
}

TFormwdclgl::TFormwdclgl(QWidget* parent) : md::ReferenceListWindow(layout(), parent)
{
}
