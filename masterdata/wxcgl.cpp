// 维修厂管理: lets the clerk search, add, delete and export the repair shops.
#include "wxcgl.h"

#include "dbware.h"
#include "xzwxc.h"

using namespace Qt::StringLiterals;
using forms::column;

forms::ListWindowConfig TFormwxcgl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"维修厂管理"_s;
    s.dataset = &Tdbhouse::qwxcgl;
    // This grid is named dbgrid3, not dbgrid1 as in the other reference lists.
    s.gridName = u"dbgrid3"_s;
    s.columns = {
        column(u"维修厂名称"_s, u"wxcmc"_s, plat::ContentKind::Name),
        column(u"联系电话"_s, u"lxdh"_s, plat::ContentKind::Phone),
    };
    s.searchLabel = u"维修厂名称"_s;
    // Unlike the other lists here, the or is kept in parentheses and the order by sits in
    // searchTail instead of at the end of the head.
    s.searchHead = u"select * from w_wxcmcb where (wxcmc like :wxcmc or pyzjh like :pyzjh ) "_s;
    s.searchParams = {u"wxcmc"_s, u"pyzjh"_s};
    s.searchTail = u" order by wxcmc "_s;
    s.searchInIni = true;
    s.showsCount = true;
    s.buttons = forms::ListButtons::skin();
    s.newDialog = forms::newAfterReset<TFormxzwxc>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    s.deleteSql = u"delete from w_wxcmcb where iid= :iid "_s;
    return s;
}

TFormwxcgl::TFormwxcgl(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
