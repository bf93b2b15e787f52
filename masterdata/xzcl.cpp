// 编辑车辆: lets the clerk enter a new own vehicle or change a stored one.
#include "xzcl.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

namespace {
// The hidden dispatch category: empty for a new vehicle, which the save stores as "内调".
EditBox pickCategory()
{
    EditBox b = EditBox::make(u"派车类别"_s, u"cbpclb"_s, u"pclb"_s, EditBox::PickList);
    b.items = {u"内调"_s, u"外调"_s};
    b.hidden = true;
    b.whenEmpty = u"内调"_s;
    return b;
}
} // namespace

forms::EditDialogConfig TFormxzcl::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"编辑车辆"_s;
    s.boxes = {
        EditBox::line(u"车牌号"_s, u"Edit1"_s, u"cphm"_s),
        EditBox::freeList(u"车辆类型"_s, u"cblx"_s, u"cllx"_s, u"select distinct cllx from w_clxxb order by cllx "_s),
        EditBox::line(u"车架号"_s, u"Edit2"_s, u"cjh"_s),
        EditBox::line(u"发动机号"_s, u"Edit3"_s, u"fdjh"_s),
        EditBox::line(u"备注说明"_s, u"Edit4"_s, u"bzsm"_s),
        pickCategory(),
    };
    s.saveButton = u"BitBtn1"_s;
    s.returnButton = u"BitBtn2"_s;
    s.kind = forms::SaveKind::ReplaceByKey;
    s.hasReset = true;
    s.emptyKeyMessage = u"车牌号不能为空！"_s;
    s.countSql = u"select count(*) as expr1001 from w_clxxb where cphm= :cphm "_s;
    s.deleteSql = u"delete from w_clxxb where cphm= :cphm "_s;
    s.insertSql = u"insert into w_clxxb(cphm,cllx,cjh,fdjh,bzsm,pclb)\n values(:cphm,:cllx,:cjh,:fdjh,:bzsm,:pclb) "_s;
    s.newMessage = u"新增保存成功！"_s;
    s.modifyMessage = u"修改保存成功！"_s;
    s.listDataset = &Tdbhouse::qclgl;
    return s;
}

TFormxzcl::TFormxzcl(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
