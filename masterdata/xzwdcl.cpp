// 编辑车队管理: lets the clerk enter a new external fleet vehicle or change a stored one.
#include "xzwdcl.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

forms::EditDialogConfig TFormxzwdcl::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"编辑车队管理"_s;
    s.boxes = {
        EditBox::line(u"车牌号"_s, u"Edit1"_s, u"cphm"_s),
        EditBox::freeList(u"所属车队"_s, u"cbsscd"_s, u"sscd"_s, u"select distinct sscd from w_wdclxxb order by sscd "_s),
        EditBox::line(u"备注说明"_s, u"Edit4"_s, u"bzsm"_s),
    };
    s.saveButton = u"BitBtn1"_s;
    s.returnButton = u"BitBtn2"_s;
    s.kind = forms::SaveKind::ReplaceByKey;
    s.hasReset = true;
    s.emptyKeyMessage = u"车牌号不能为空！"_s;
    s.countSql = u"select count(*) as expr1001 from w_wdclxxb where cphm= :cphm "_s;
    s.deleteSql = u"delete from w_wdclxxb where cphm= :cphm "_s;
    s.insertSql = u"insert into w_wdclxxb(cphm,sscd,bzsm,pclb)\n values(:cphm,:sscd,:bzsm,:pclb) "_s;
    s.fixedValues = {{u"pclb"_s, u"外调"_s}};
    s.newMessage = u"新增保存成功！"_s;
    s.modifyMessage = u"修改保存成功！"_s;
    s.listDataset = &Tdbhouse::qclgl;
    return s;
}

TFormxzwdcl::TFormxzwdcl(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
