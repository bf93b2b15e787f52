// 新增收费项目: lets the clerk enter charge items one after the other.
#include "xzsfxm.h"

#include "dbware.h"

using namespace Qt::StringLiterals;
using forms::EditBox;

forms::EditDialogConfig TFormxzsfxm::layout()
{
    forms::EditDialogConfig s;
    s.caption = u"新增收费项目"_s;
    s.boxes = {EditBox::line(u"收费项目名称"_s, u"Edit1"_s, u"xmmc"_s)};
    s.saveButton = u"BitBtn1"_s;
    s.returnButton = u"BitBtn2"_s;
    // No countSql and no messages are set here, only the delete on xmmc and the insert.
    s.kind = forms::SaveKind::SilentReplace;
    s.emptyKeyMessage = u"收费项目不能为空！"_s;
    s.deleteSql = u"delete from w_sfxmb where xmmc= :xmmc "_s;
    s.insertSql = u"insert into w_sfxmb(xmmc) values(:xmmc)"_s;
    s.listDataset = &Tdbhouse::qty;
    // After the refresh, the list in qty moves to its last row.
    s.refreshMovesToLast = true;
    return s;
}

TFormxzsfxm::TFormxzsfxm(QWidget* owner) : forms::ReferenceEditDialog(layout(), owner)
{
}
