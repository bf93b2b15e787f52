// 装卸货地点查询: lets the clerk pick a loading or unloading place from the rows the calling window found, or search again.
#include "dcdzxx.h"

#include "dbware.h"
#include "xzksdz.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdcdzxx::layout()
{
    forms::LookupConfig s;
    s.caption = u"装卸货地点查询"_s;
    s.label = u"请输入地点"_s;
    s.dataset = &Tdbhouse::qty;
    s.searchSql = u"select * from w_ksaddrb where ksaddr like :ksaddr order by ksaddr "_s;
    s.searchParams = {u"ksaddr"_s};
    s.columns = {
        forms::lookupColumn(u"装卸货地点"_s, u"ksaddr"_s),
    };
    s.focusInGrid = true;
    s.size = QSize(613, 475);
    s.addButtonCaption = u"新增地点"_s;
    s.addDialog = [](QWidget* owner) { return new TFormxzksdz(owner); };
    return s;
}

TFormdcdzxx::TFormdcdzxx(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
