// 起始地址查询: lets the clerk pick a start address from the rows the calling window found, or search again.
#include "dcksdz.h"

#include "dbware.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdcksdz::layout()
{
    forms::LookupConfig s;
    s.caption = u"起始地址查询"_s;
    s.label = u"请输入起始地点"_s;
    s.dataset = &Tdbhouse::qty;
    s.searchSql = u"select * from w_ksaddrb where ksaddr like :ksaddr or  pyzjh like :pyzjh order by ksaddr "_s;
    s.searchParams = {u"ksaddr"_s, u"pyzjh"_s};
    s.columns = {
        forms::lookupColumn(u"起始地点"_s, u"ksaddr"_s),
    };
    s.size = QSize(613, 475);
    return s;
}

TFormdcksdz::TFormdcksdz(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
