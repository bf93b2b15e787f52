// 加油站管理: lets the clerk search, add, delete and export the gas stations.
#include "jyzgl.h"

#include "dbware.h"
#include "xzjyz.h"

using namespace Qt::StringLiterals;
using forms::column;

// Builds the description for ReferenceListWindow: a search by name or initials with a row count,
// and new and delete, but no modify dialog.
forms::ListWindowConfig TFormjyzgl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"加油站管理"_s;
    s.dataset = &Tdbhouse::qjyzcx;
    s.gridName = u"dbgrid3"_s;
    s.columns = {
        column(u"加油站名称"_s, u"jyzmc"_s, plat::ContentKind::Name),
        column(u"联系电话"_s, u"lxdh"_s, plat::ContentKind::Phone),
    };
    s.searchLabel = u"加油站名称"_s;
    // The brackets keep the or as one term, so whatever is appended after the head restricts both
    // alternatives; the ordering follows separately from searchTail.
    s.searchHead = u"select * from w_jyzmcb where (jyzmc like :jyzmc or pyzjh like :pyzjh ) "_s;
    s.searchParams = {u"jyzmc"_s, u"pyzjh"_s};
    s.searchTail = u" order by jyzmc "_s;
    s.searchInIni = true;
    s.showsCount = true;
    s.buttons = forms::ListButtons::skin();
    // Adding goes through newAfterReset, not newPlain as in the address windows.
    s.newDialog = forms::newAfterReset<TFormxzjyz>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    s.deleteSql = u"delete from w_jyzmcb where iid= :iid "_s;
    return s;
}

TFormjyzgl::TFormjyzgl(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
