// 编辑驾驶员: lets the clerk enter a new driver or change a stored one.
#include "xzjsy.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

forms::EditDialogConfig TFormxzjsy::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"编辑驾驶员"_s;
    // sjxm, the driver's name, is the key bound in the count and delete statements. The insert's
    // parameters match the six boxes' fields one to one, and there is no pinyin field. The gender
    // box gets no query, only its two fixed entries.
    s.boxes = {
        EditBox::line(u"司机姓名"_s, u"Edit1"_s, u"sjxm"_s),
        EditBox::freeList(u"性别"_s, u"cbxb"_s, u"xb"_s, {}, {u"男"_s, u"女"_s}),
        EditBox::line(u"联系电话"_s, u"Edit4"_s, u"lxdh"_s),
        EditBox::line(u"身份证号"_s, u"Edit3"_s, u"sfzh"_s),
        EditBox::line(u"家庭地址"_s, u"Edit5"_s, u"jtaddr"_s),
        EditBox::line(u"备注说明"_s, u"Edit2"_s, u"bzsm"_s),
    };
    s.saveButton = u"spSkinButton4"_s;
    s.returnButton = u"spSkinButton1"_s;
    s.kind = forms::SaveKind::ReplaceByKey;
    s.hasReset = true;
    s.emptyKeyMessage = u"司机姓名不能为空！"_s;
    s.countSql = u"select count(*) as expr1001 from w_jsyb where sjxm= :sjxm "_s;
    s.deleteSql = u"delete from w_jsyb where sjxm= :sjxm"_s;
    s.insertSql = u"insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm)\n values(:sjxm,:xb,:lxdh,:sfzh,:jtaddr,:bzsm) "_s;
    s.newMessage = u"保存成功！"_s;
    s.modifyMessage = u"修改成功！"_s;
    s.listDataset = &Tdbhouse::qjsycx;
    return s;
}

TFormxzjsy::TFormxzjsy(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
