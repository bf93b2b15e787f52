// 加油站管理: lets the clerk search, add, delete and export the gas stations.
#include "jyzgl.h"

#include "dbware.h"
#include "xzjyz.h"

using namespace Qt::StringLiterals;
using md::column;

md::ListWindowConfig TFormjyzgl::layout()
{
    md::ListWindowConfig s;
    s.caption = u"加油站管理"_s;
    s.dataset = &Tdbhouse::qjyzcx;
    s.gridName = u"dbgrid3"_s;
    s.columns = {
        column(u"加油站名称"_s, u"jyzmc"_s),
        column(u"联系电话"_s, u"lxdh"_s),
    };
    s.searchLabel = u"加油站名称"_s;
    s.searchHead = u"select * from w_jyzmcb where (jyzmc like :jyzmc or pyzjh like :pyzjh ) "_s;
    s.searchParams = {u"jyzmc"_s, u"pyzjh"_s};
    s.searchTail = u" order by jyzmc "_s;
    s.searchInIni = true;
    s.showsCount = true;
    s.buttons = md::ListButtons::skin();
    s.newDialog = md::newAfterReset<TFormxzjyz>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    s.deleteSql = u"delete from w_jyzmcb where iid= :iid "_s;
    return s;
}

TFormjyzgl::TFormjyzgl(QWidget* parent) : md::ReferenceListWindow(layout(), parent)
{
}
