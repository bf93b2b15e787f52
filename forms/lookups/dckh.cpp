// 客户信息查询: lets the clerk pick a customer from the rows the calling window found, or search again.
#include "dckh.h"

#include "dbware.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdckh::layout()
{
    forms::LookupConfig s;
    s.caption = u"客户信息查询"_s;
    s.label = u"请输入客户名称"_s;
    s.dataset = &Tdbhouse::qdckh;
    s.searchSql = u"select * from w_khmcb where khmc like :khmc or  pyzjh like :pyzjh order by khmc "_s;
    s.searchParams = {u"khmc"_s, u"pyzjh"_s};
    s.columns = {
        // The phone column takes the room left: the name keeps a company name's width.
        forms::lookupColumn(u"客户名称"_s, u"khmc"_s, 0, plat::ContentKind::Name),
        forms::lookupColumn(u"联系电话"_s, u"lxdh"_s, 0, plat::ContentKind::Phone),
    };
    s.confirmNeedsRows = true;
    s.resizable = true;
    s.size = QSize(700, 520);
    return s;
}

TFormdckh::TFormdckh(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
