// 新增物资: lets the clerk enter materials one after the other.
#include "xzspxx.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

forms::EditDialogConfig Tformxzspxx::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"新增物资"_s;
    s.boxes = {EditBox::line(u"物资名称"_s, u"Edit2"_s, u"spmc"_s).withPinyin(u"pyzjh"_s)};
    s.saveButton = u"BitBtn1"_s;
    s.returnButton = u"BitBtn2"_s;
    s.kind = forms::SaveKind::InsertOnly;
    s.emptyKeyMessage = u"物资名称不能为空！"_s;
    s.countSql = u"select count(*) as expr1001 from w_spmcb where  spmc= :spmc  "_s;
    s.insertSql = u"insert into w_spmcb(spmc,pyzjh )\n values(:spmc,:pyzjh)"_s;
    s.listDataset = &Tdbhouse::qspxxcx;
    s.refreshSql = u"select * from w_spmcb   order by spmc  "_s;
    s.refreshErrorsIgnored = true;
    return s;
}

Tformxzspxx::Tformxzspxx(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
