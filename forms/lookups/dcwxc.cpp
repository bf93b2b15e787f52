// 维修厂查询: lets the clerk pick a repair shop from the rows the calling window found, or search again.
#include "dcwxc.h"

#include "dbware.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdcwxc::layout()
{
    forms::LookupConfig s;
    s.caption = u"维修厂查询"_s;
    s.label = u"请输入维修厂名"_s;
    s.dataset = &Tdbhouse::qty;
    s.searchSql = u"select * from w_wxcmcb where wxcmc like :wxcmc or pyzjh like :pyzjh order by wxcmc "_s;
    s.searchParams = {u"wxcmc"_s, u"pyzjh"_s};
    s.columns = {
        forms::lookupColumn(u"维修厂名称"_s, u"wxcmc"_s),
    };
    s.focusInGrid = true;
    s.size = QSize(613, 475);
    return s;
}

TFormdcwxc::TFormdcwxc(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
