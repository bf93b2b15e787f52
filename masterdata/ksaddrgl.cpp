// 装卸货地址设置: lets the clerk search, add, delete and export the loading addresses.
#include "ksaddrgl.h"

#include "dbware.h"
#include "xzksdz.h"

using namespace Qt::StringLiterals;
using forms::column;

// Builds the whole window description for ReferenceListWindow; the class adds nothing beyond it.
forms::ListWindowConfig TFormksaddrgl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"装卸货地址设置"_s;
    // Shares qdzcx with the arrival-address window, so the two windows fill one query.
    s.dataset = &Tdbhouse::qdzcx;
    s.gridName = u"dbgrid1"_s;
    s.columns = {
        column(u"装卸货地址"_s, u"ksaddr"_s, plat::ContentKind::Address),
    };
    s.searchLabel = u"装卸货地址"_s;
    s.searchContent = plat::ContentKind::Address;
    // The same typed text is bound to pyzjh and ksaddr, so initials or address text match, and the
    // ordering is part of the head.
    s.searchHead = u"select * from w_ksaddrb where pyzjh like :pyzjh or ksaddr like :ksaddr order by ksaddr  "_s;
    s.searchParams = {u"pyzjh"_s, u"ksaddr"_s};
    s.searchInIni = true;
    s.buttons = forms::ListButtons::skin();
    // Uses newPlain and sets no modifyDialog, so this window offers no change of a row.
    s.newDialog = forms::newPlain<TFormxzksdz>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    s.deleteSql = u"delete from w_ksaddrb where iid= :iid "_s;
    return s;
}

TFormksaddrgl::TFormksaddrgl(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
