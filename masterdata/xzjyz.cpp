// 新增加油站名称: lets the clerk enter a new gas station or change a stored one.
#include "xzjyz.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

forms::EditDialogConfig TFormxzjyz::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"新增加油站名称"_s;
    // jyzmc is the key bound in the count and delete statements; withPinyin adds pyzjh, which the
    // insert fills along with lxdh.
    s.boxes = {
        EditBox::line(u"加油站名称"_s, u"Edit1"_s, u"jyzmc"_s).withPinyin(u"pyzjh"_s),
        EditBox::line(u"联系电话"_s, u"Edit4"_s, u"lxdh"_s),
    };
    s.saveButton = u"spSkinButton4"_s;
    s.returnButton = u"spSkinButton1"_s;
    s.kind = forms::SaveKind::ReplaceByKey;
    s.hasReset = true;
    s.emptyKeyMessage = u"加油站名称不能为空！"_s;
    s.countSql = u"select count(*) as expr1001 from w_jyzmcb where jyzmc= :jyzmc "_s;
    s.deleteSql = u"delete from w_jyzmcb where jyzmc= :jyzmc"_s;
    // These rows in w_jyzmcb are the stations that 充值管理 lists, sorted by jyzmc, each time its
    // reset() runs.
    s.insertSql = u"insert into w_jyzmcb(jyzmc,pyzjh,lxdh)\n values(:jyzmc,:pyzjh,:lxdh) "_s;
    s.newMessage = u"保存成功！"_s;
    s.modifyMessage = u"修改成功！"_s;
    s.listDataset = &Tdbhouse::qjyzcx;
    return s;
}

TFormxzjyz::TFormxzjyz(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
