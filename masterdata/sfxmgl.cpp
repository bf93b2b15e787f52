// 其它收费项目设置: lets the clerk search, add, delete and export the other charge items.
#include "sfxmgl.h"

#include "dbware.h"
#include "xzsfxm.h"

using namespace Qt::StringLiterals;
using forms::column;

// Builds the whole list description as a value. The constructor passes it straight to the base
// class, so the window's behaviour is set here rather than in any method of its own.
forms::ListWindowConfig TFormsfxmgl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"其它收费项目设置"_s;
    s.dataset = &Tdbhouse::qty;
    s.gridName = u"dbgrid1"_s;
    s.columns = {
        column(u"收费项目名称"_s, u"xmmc"_s, plat::ContentKind::Name),
    };
    s.searchLabel = u"收费项目名称"_s;
    // The clerk's text is bound to the one parameter named in searchParams, :xmmc, and the result
    // is sorted by name.
    s.searchHead = u"select * from w_sfxmb where xmmc like :xmmc order by xmmc "_s;
    s.searchParams = {u"xmmc"_s};
    s.buttons = forms::ListButtons::bitBtn();
    s.newDialog = forms::newPlain<TFormxzsfxm>();
    s.deleteQuestion = u"您确定要删除你选择的这条记录吗？"_s;
    s.deleteSql = u"delete from w_sfxmb where iid= :iid "_s;
    s.searchesAfterDelete = true;
    s.emptiesSearchBoxWhenShown = true;
    // This must follow the assignment of buttons above, because assigning buttons replaces the
    // whole set and would undo this delete-button name.
    s.buttons.remove = u"BitBtn3"_s;
    return s;
}

// layout() is static and runs before the base is built, so it cannot touch any member of this
// window.
TFormsfxmgl::TFormsfxmgl(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
}
