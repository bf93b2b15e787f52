// 到达地点查询: lets the clerk pick an arrival address from the rows the calling window found, or search again.
#include "dcjsdz.h"

#include "dbware.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdcjsdz::layout()
{
    forms::LookupConfig s;
    s.caption = u"到达地点查询"_s;
    s.label = u"请输入到达地点"_s;
    s.dataset = &Tdbhouse::qty;
    s.searchSql = u"select * from w_jsaddrb where jsaddr like :jsaddr or  pyzjh like :pyzjh order by jsaddr "_s;
    s.searchParams = {u"jsaddr"_s, u"pyzjh"_s};
    s.columns = {
        forms::lookupColumn(u"到达地点"_s, u"jsaddr"_s),
    };
    s.size = QSize(613, 475);
    return s;
}

TFormdcjsdz::TFormdcjsdz(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
