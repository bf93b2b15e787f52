// 新增装卸货地址: lets the clerk enter loading addresses one after the other.
#include "xzksdz.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

forms::EditDialogConfig TFormxzksdz::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"新增装卸货地址"_s;
    s.boxes = {EditBox::line(u"装卸货地址"_s, u"Edit2"_s, u"ksaddr"_s).withPinyin(u"pyzjh"_s)};
    s.saveButton = u"BitBtn1"_s;
    s.returnButton = u"BitBtn2"_s;
    s.kind = forms::SaveKind::InsertOnly;
    s.emptyKeyMessage = u"装卸货地址不能为空！"_s;
    s.countSql = u"select count(*) as expr1001 from w_ksaddrb where  ksaddr= :ksaddr  "_s;
    s.insertSql = u"insert into w_ksaddrb(ksaddr,pyzjh )\n values(:ksaddr,:pyzjh)"_s;
    s.listDataset = &Tdbhouse::qdzcx;
    s.refreshSql = u"select * from w_ksaddrb   order by ksaddr  "_s;
    return s;
}

TFormxzksdz::TFormxzksdz(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
