// 员工信息查询: lets the clerk search the employees by the beginning of their name or code and by contact, add, delete and export them.
#include "ygcx.h"

#include "dbware.h"
#include "xlsexport.h"
#include "xzyg.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;
using forms::column;

forms::ListWindowConfig TFormygcx::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"员工信息查询"_s;
    s.dataset = &Tdbhouse::qygcx;
    s.gridName = u"DBGrid1"_s;
    s.columns = {
        column(u"员工姓名"_s, u"ygxm"_s, plat::ContentKind::Person),
        column(u"助记符"_s, u"pyzjh"_s),
        column(u"联系方式"_s, u"lxdh"_s, plat::ContentKind::Phone),
        column(u"备注说明"_s, u"bzsm"_s, plat::ContentKind::Note),
    };
    s.searchLabel = u"员工姓名或拼音助记符"_s;
    s.searchContent = plat::ContentKind::Person;
    // The head's two parameters are listed in searchParams. With prefixSearch set, the typed text
    // matches the start of the name or the code.
    s.searchHead = u"select * from jf_ygb where  (ygxm like :ygxm or pyzjh like :pyzjh )"_s;
    s.searchParams = {u"ygxm"_s, u"pyzjh"_s};
    s.prefixSearch = true;
    s.phoneLabel = u"联系方式"_s;
    // The condition starts with a newline and "and", so it reads as a continuation after the
    // head's closing parenthesis and before searchTail.
    s.phoneCondition = u"\n and lxdh= :lxdh "_s;
    s.phoneParam = u"lxdh"_s;
    s.searchTail = u" order by iid "_s;
    s.searchInIni = true;
    s.showsCount = true;
    s.buttons = forms::ListButtons::skin();
    s.newDialog = forms::newPlain<TFormxzyg>();
    s.deleteQuestion = u"您确定要删除选中的记录吗？"_s;
    s.deleteSql = u"delete from jf_ygb where iid= :iid "_s;
    return s;
}

TFormygcx::TFormygcx(QWidget* parent) : md::CornerListWindow(layout(), parent)
{
}

void TFormygcx::bindSearch(plat::Dataset& dataset) const
{
    // The base binds the name and code parameters. The contact is bound here only when typed, as
    // the whole text with no wildcard added: typing 138 matches only a contact that is exactly
    // 138.
    md::CornerListWindow::bindSearch(dataset);
    if (!phoneBox()->text().isEmpty())
        dataset.setText(config().phoneParam, phoneBox()->text());
}

void TFormygcx::exportRows()
{
    // An empty list exports nothing.
    if (hasRows())
        ExportGridToExcel(grid());
}
