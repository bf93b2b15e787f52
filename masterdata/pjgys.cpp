// 配件供货商管理: lets the clerk search, add, delete and export the parts suppliers.
#include "pjgys.h"

#include "dbware.h"
#include "xzgys.h"

using namespace Qt::StringLiterals;
using forms::column;

// Builds the description for ReferenceListWindow: a search by supplier name or initials with a row
// count, and new and delete, with no modify dialog.
forms::ListWindowConfig TFormpjgys::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"配件供货商管理"_s;
    s.dataset = &Tdbhouse::qpjgys;
    s.gridName = u"dbgrid3"_s;
    s.columns = {
        column(u"配件供应商名称"_s, u"gysmc"_s, plat::ContentKind::Name),
        column(u"联系电话"_s, u"lxdh"_s, plat::ContentKind::Phone),
    };
    // The label shows 供应商名称, while the grid heading adds 配件; both stand for gysmc.
    s.searchLabel = u"供应商名称"_s;
    // The parentheses keep the or as one term, so anything placed after the head restricts both
    // alternatives; searchTail adds the ordering.
    s.searchHead = u"select * from w_gysmcb where (gysmc like :gysmc or pyzjh like :pyzjh ) "_s;
    s.searchParams = {u"gysmc"_s, u"pyzjh"_s};
    s.searchTail = u" order by gysmc "_s;
    s.searchInIni = true;
    s.showsCount = true;
    s.buttons = forms::ListButtons::skin();
    s.newDialog = forms::newAfterReset<TFormxzgys>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    s.deleteSql = u"delete from w_gysmcb where iid= :iid "_s;
    return s;
}

TFormpjgys::TFormpjgys(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
