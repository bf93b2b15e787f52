// 到达地址设置: lets the clerk search, add, delete and export the arrival addresses.
#include "jsaddrgl.h"

#include "dbware.h"
#include "xzjsaddr.h"

using namespace Qt::StringLiterals;
using forms::column;

// Builds the whole window description, which the constructor hands to ReferenceListWindow; the
// class adds nothing beyond it.
forms::ListWindowConfig TFormjsaddrgl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"到达地址设置"_s;
    // The loading-address window also points at qdzcx, so both address windows fill the same
    // shared query.
    s.dataset = &Tdbhouse::qdzcx;
    s.gridName = u"dbgrid1"_s;
    s.columns = {
        column(u"到达地址"_s, u"jsaddr"_s, plat::ContentKind::Address),
    };
    s.searchLabel = u"到达地址"_s;
    s.searchContent = plat::ContentKind::Address;
    // One typed text is bound to both pyzjh and jsaddr, so either the initials or the address
    // matches; the ordering sits in the head because searchTail stays unset.
    s.searchHead = u"select * from w_jsaddrb where pyzjh like :pyzjh or jsaddr like :jsaddr order by jsaddr  "_s;
    s.searchParams = {u"pyzjh"_s, u"jsaddr"_s};
    s.searchInIni = true;
    s.buttons = forms::ListButtons::skin();
    s.newDialog = forms::newPlain<TFormxzjsaddr>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    s.deleteSql = u"delete from w_jsaddrb where iid= :iid "_s;
    return s;
}

TFormjsaddrgl::TFormjsaddrgl(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
