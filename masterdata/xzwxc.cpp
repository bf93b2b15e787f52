// 新增维修厂: lets the clerk enter a new repair shop or change a stored one.
#include "xzwxc.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

forms::EditDialogConfig TFormxzwxc::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"新增维修厂"_s;
    s.boxes = {
        EditBox::line(u"维修厂名称"_s, u"Edit1"_s, u"wxcmc"_s).withPinyin(u"pyzjh"_s),
        EditBox::line(u"联系电话"_s, u"Edit4"_s, u"lxdh"_s),
    };
    s.saveButton = u"spSkinButton4"_s;
    s.returnButton = u"spSkinButton1"_s;
    s.kind = forms::SaveKind::ReplaceByKey;
    s.hasReset = true;
    s.emptyKeyMessage = u"维修厂名称不能为空！"_s;
    s.countSql = u"select count(*) as expr1001 from w_wxcmcb where wxcmc= :wxcmc "_s;
    s.deleteSql = u"delete from w_wxcmcb where wxcmc= :wxcmc"_s;
    s.insertSql = u"insert into w_wxcmcb(wxcmc,pyzjh,lxdh)\n values(:wxcmc,:pyzjh,:lxdh) "_s;
    s.newMessage = u"保存成功！"_s;
    s.modifyMessage = u"修改成功！"_s;
    s.listDataset = &Tdbhouse::qwxcgl;
    return s;
}

TFormxzwxc::TFormxzwxc(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
