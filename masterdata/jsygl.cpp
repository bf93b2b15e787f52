// 驾驶员管理: lets the clerk search, add, change, delete and export the drivers.
#include "jsygl.h"

#include "dbware.h"
#include "xzjsy.h"

using namespace Qt::StringLiterals;
using forms::column;

// Builds the description for ReferenceListWindow; besides new and delete it also names a modify
// dialog and, as a class-name string, the import window TFormdrjsy.
forms::ListWindowConfig TFormjsygl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"驾驶员管理"_s;
    s.dataset = &Tdbhouse::qjsycx;
    s.gridName = u"dbgrid1"_s;
    s.columns = {
        column(u"司机姓名"_s, u"sjxm"_s, plat::ContentKind::Person),
        column(u"性别"_s, u"xb"_s),
        column(u"联系电话"_s, u"lxdh"_s, plat::ContentKind::Phone),
        column(u"身份证号"_s, u"sfzh"_s, plat::ContentKind::IdNumber),
        column(u"家庭住址"_s, u"jtaddr"_s, plat::ContentKind::Address),
        column(u"备注说明"_s, u"bzsm"_s, plat::ContentKind::Note),
    };
    s.searchLabel = u"司机姓名"_s;
    s.searchContent = plat::ContentKind::Person;
    // Only sjxm is searched, with no pinyin-initials term, and the order by lives in the head
    // because no searchTail is set.
    s.searchHead = u"select * from w_jsyb where sjxm like :sjxm order by sjxm "_s;
    s.searchParams = {u"sjxm"_s};
    s.buttons = forms::ListButtons::bitBtn();
    s.newDialog = forms::newAfterReset<TFormxzjsy>();
    // New and modify open the same TFormxzjsy class, only through different factory helpers.
    s.modifyDialog = forms::modifyCopying<TFormxzjsy>();
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    s.deleteSql = u"delete from w_jsyb where iid= :iid "_s;
    s.importDialog = u"TFormdrjsy"_s;
    return s;
}

TFormjsygl::TFormjsygl(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
