// 货物名称查询: lets the clerk pick the goods carried from the rows the calling window found, or search again.
#include "dcwzxx.h"

#include "dbware.h"
#include "xzspxx.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdcwzxx::layout()
{
    forms::LookupConfig s;
    s.caption = u"货物名称查询"_s;
    s.label = u"请输入货物名称"_s;
    s.dataset = &Tdbhouse::qty;
    s.searchSql = u"select * from w_spmcb where spmc like :spmc or pyzjh like :pyzjh order by spmc "_s;
    s.searchParams = {u"spmc"_s, u"pyzjh"_s};
    s.columns = {
        forms::lookupColumn(u"货物名称"_s, u"spmc"_s),
    };
    s.size = QSize(613, 475);
    s.addButtonCaption = u"新增货物名称"_s;
    s.addDialog = [](QWidget* owner) { return new Tformxzspxx(owner); };
    return s;
}

TFormdcwzxx::TFormdcwzxx(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
