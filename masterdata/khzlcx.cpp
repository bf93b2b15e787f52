// 客户资料查询: lets the clerk search, add, change, delete and export the customers.
#include "khzlcx.h"

#include "dbware.h"
#include "xzkhzl.h"

using namespace Qt::StringLiterals;
using forms::column;

// Builds the description for ReferenceListWindow, with both new and modify on TFormxzkhzl, the
// import button hidden, and a second search on the phone.
forms::ListWindowConfig TFormkhzlcx::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"客户资料查询"_s;
    s.dataset = &Tdbhouse::qkhzlcx;
    s.gridName = u"dbgrid3"_s;
    s.columns = {
        column(u"客户名称"_s, u"khmc"_s, plat::ContentKind::Name),
        column(u"部门"_s, u"bmmc"_s),
        column(u"联系电话"_s, u"lxdh"_s, plat::ContentKind::Phone),
        column(u"客户地址"_s, u"khdz"_s, plat::ContentKind::Address),
    };
    s.searchLabel = u"客户姓名"_s;
    s.searchHead = u"select * from w_khmcb where (khmc like :khmc or pyzjh like :pyzjh ) "_s;
    s.searchParams = {u"khmc"_s, u"pyzjh"_s};
    s.searchTail = u" order by khmc "_s;
    s.searchInIni = true;
    s.showsCount = true;
    s.buttons = forms::ListButtons::skin();
    s.newDialog = forms::newAfterReset<TFormxzkhzl>();
    s.modifyDialog = forms::modifyCopying<TFormxzkhzl>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    s.deleteSql = u"delete from w_khmcb where iid= :iid "_s;
    s.importHidden = true;
    s.phoneLabel = u"联系电话"_s;
    // The condition opens with "and", so it can only follow the bracketed where clause; since and
    // binds tighter than or, without those brackets it would narrow just the pyzjh term.
    s.phoneCondition = u" and  lxdh like :lxdh  "_s;
    // Must match the :lxdh placeholder in phoneCondition.
    s.phoneParam = u"lxdh"_s;
    return s;
}

TFormkhzlcx::TFormkhzlcx(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
