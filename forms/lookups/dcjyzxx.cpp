// 加油站信息查询: lets the clerk pick a gas station from the rows the calling window found, or search again.
#include "dcjyzxx.h"

#include "dbware.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdcjyzxx::layout()
{
    forms::LookupConfig s;
    s.caption = u"加油站信息查询"_s;
    s.label = u"请输入加油站名称"_s;
    s.dataset = &Tdbhouse::qty;
    s.searchSql = u"select * from w_jyzmcb where jyzmc like :jyzmc order by jyzmc "_s;
    s.searchParams = {u"jyzmc"_s};
    s.columns = {
        forms::lookupColumn(u"加油站名称"_s, u"jyzmc"_s),
    };
    s.size = QSize(613, 475);
    return s;
}

TFormdcjyzxx::TFormdcjyzxx(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
