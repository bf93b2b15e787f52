// 物资信息管理: lets the clerk search, add, delete and export the materials.
#include "spxxcx.h"

#include "dbware.h"
#include "xzspxx.h"

using namespace Qt::StringLiterals;
using forms::column;

forms::ListWindowConfig TFormspxxcx::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"物资信息管理"_s;
    s.dataset = &Tdbhouse::qspxxcx;
    s.gridName = u"dbgrid1"_s;
    s.columns = {
        column(u"物资名称"_s, u"spmc"_s, plat::ContentKind::Name),
    };
    s.searchLabel = u"物资名称"_s;
    // A material matches on either its pyzjh or its name, so the search needs both parameters in
    // searchParams.
    s.searchHead = u"select * from w_spmcb where pyzjh like :pyzjh or spmc like :spmc order by spmc  "_s;
    s.searchParams = {u"pyzjh"_s, u"spmc"_s};
    s.searchInIni = true;
    s.showsCount = true;
    s.buttons = forms::ListButtons::skin();
    // Only a new-item dialog is given. With no modifyDialog set, this list offers adding and
    // deleting but no changing.
    s.newDialog = forms::newPlain<Tformxzspxx>();
    s.deleteQuestion = u"您确定要删除选择的这条记录吗？"_s;
    s.deleteSql = u"delete from w_spmcb where iid= :iid "_s;
    // After a delete, the search runs again so that the grid drops the removed row.
    s.searchesAfterDelete = true;
    return s;
}

TFormspxxcx::TFormspxxcx(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
