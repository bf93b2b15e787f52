// 配件供应商查询: lets the clerk pick a parts supplier from the rows the calling window found, or search again.
#include "dcpjgys.h"

#include "dbware.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdcpjgys::layout()
{
    forms::LookupConfig s;
    s.caption = u"配件供应商查询"_s;
    s.label = u"请输入供应商"_s;
    s.dataset = &Tdbhouse::qty;
    s.searchSql = u"select * from w_gysmcb where gysmc like :gysmc  order by  gysmc "_s;
    s.searchParams = {u"gysmc"_s};
    s.columns = {
        forms::lookupColumn(u"供应商名称"_s, u"gysmc"_s),
    };
    s.focusInGrid = true;
    s.size = QSize(613, 475);
    return s;
}

TFormdcpjgys::TFormdcpjgys(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
