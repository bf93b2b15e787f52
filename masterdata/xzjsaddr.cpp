// 新增到达地址: lets the clerk enter arrival addresses one after the other.
#include "xzjsaddr.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

forms::EditDialogConfig TFormxzjsaddr::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"新增到达地址"_s;
    // There is a single box, the address, with its pinyin code in pyzjh; both insert parameters
    // come from it.
    s.boxes = {EditBox::line(u"到达地址"_s, u"Edit2"_s, u"jsaddr"_s).withPinyin(u"pyzjh"_s)};
    s.saveButton = u"BitBtn1"_s;
    s.returnButton = u"BitBtn2"_s;
    // No deleteSql or messages are set here, only the count on jsaddr and the insert.
    s.kind = forms::SaveKind::InsertOnly;
    s.emptyKeyMessage = u"到达地址不能为空！"_s;
    s.countSql = u"select count(*) as expr1001 from w_jsaddrb where  jsaddr= :jsaddr  "_s;
    s.insertSql = u"insert into w_jsaddrb(jsaddr,pyzjh )\n values(:jsaddr,:pyzjh)"_s;
    s.listDataset = &Tdbhouse::qdzcx;
    return s;
}

TFormxzjsaddr::TFormxzjsaddr(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
