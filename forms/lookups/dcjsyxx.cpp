// 司机查询: lets the clerk pick a driver from the rows the calling window found, or search again.
#include "dcjsyxx.h"

#include "dbware.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdcjsyxx::layout()
{
    forms::LookupConfig s;
    s.caption = u"司机查询"_s;
    s.label = u"请输入司机姓名"_s;
    s.dataset = &Tdbhouse::qty;
    s.searchSql = u"select * from w_jsyb where sjxm like :sjxm   order by sjxm "_s;
    s.searchParams = {u"sjxm"_s};
    s.columns = {
        forms::lookupColumn(u"司机姓名"_s, u"sjxm"_s),
    };
    s.focusInGrid = true;
    s.size = QSize(613, 475);
    return s;
}

TFormdcjsyxx::TFormdcjsyxx(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
