// 新增配件供货商: lets the clerk enter a new parts supplier or change a stored one.
#include "xzgys.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

forms::EditDialogConfig TFormxzgys::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"新增配件供货商"_s;
    // Edit1 is the key box. Its field gysmc is the parameter of both the count and the delete
    // statements. withPinyin adds pyzjh, which the insert fills together with lxdh.
    s.boxes = {
        EditBox::line(u"配件供应商名称"_s, u"Edit1"_s, u"gysmc"_s).withPinyin(u"pyzjh"_s),
        EditBox::line(u"联系电话"_s, u"Edit4"_s, u"lxdh"_s),
    };
    s.saveButton = u"spSkinButton4"_s;
    s.returnButton = u"spSkinButton1"_s;
    s.kind = forms::SaveKind::ReplaceByKey;
    s.hasReset = true;
    s.emptyKeyMessage = u"供应商名称不能为空！"_s;
    s.countSql = u"select count(*) as expr1001 from w_gysmcb where gysmc= :gysmc "_s;
    s.deleteSql = u"delete from w_gysmcb where gysmc= :gysmc"_s;
    s.insertSql = u"insert into w_gysmcb(gysmc,pyzjh,lxdh)\n values(:gysmc,:pyzjh,:lxdh) "_s;
    s.newMessage = u"保存成功！"_s;
    s.modifyMessage = u"修改成功！"_s;
    // &Tdbhouse::qpjgys is a pointer to a member: it names which dataset of a Tdbhouse holds the
    // supplier list, rather than pointing at one object.
    s.listDataset = &Tdbhouse::qpjgys;
    return s;
}

TFormxzgys::TFormxzgys(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
