// 新加客户资料: lets the clerk enter a new customer or change a stored one.
#include "xzkhzl.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

forms::EditDialogConfig TFormxzkhzl::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"新加客户资料"_s;
    // khmc is the key bound in the count and delete statements. The department list is filled from
    // the distinct bmmc values already in w_khmcb, so a new department appears there only after a
    // customer with it is saved.
    s.boxes = {
        EditBox::line(u"客户名称"_s, u"Edit1"_s, u"khmc"_s).withPinyin(u"pyzjh"_s),
        EditBox::freeList(u"部门"_s, u"cbbm"_s, u"bmmc"_s, u"select distinct bmmc from w_khmcb order by bmmc "_s),
        EditBox::line(u"联系电话"_s, u"Edit4"_s, u"lxdh"_s),
        EditBox::line(u"客户地址"_s, u"Edit5"_s, u"khdz"_s),
    };
    s.saveButton = u"spSkinButton4"_s;
    s.returnButton = u"spSkinButton1"_s;
    s.kind = forms::SaveKind::ReplaceByKey;
    s.hasReset = true;
    s.emptyKeyMessage = u"客户名称不能为空！"_s;
    s.countSql = u"select count(*) as expr1001 from w_khmcb where khmc= :khmc "_s;
    s.deleteSql = u"delete from w_khmcb where khmc= :khmc"_s;
    // The insert binds five parameters: the four boxes' fields plus pyzjh from withPinyin.
    s.insertSql = u"insert into w_khmcb(khmc,pyzjh,bmmc,lxdh,khdz)\n values(:khmc,:pyzjh,:bmmc,:lxdh,:khdz) "_s;
    s.newMessage = u"保存成功！"_s;
    s.modifyMessage = u"修改成功！"_s;
    s.listDataset = &Tdbhouse::qkhzlcx;
    return s;
}

TFormxzkhzl::TFormxzkhzl(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
