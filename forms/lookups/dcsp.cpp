// 配件信息查询: lets the clerk pick a part from the rows the calling window found, or search again.
#include "dcsp.h"

#include "dbware.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdcsp::layout()
{
    forms::LookupConfig s;
    s.caption = u"配件信息查询"_s;
    s.label = u"输入配件称或规格"_s;
    s.dataset = &Tdbhouse::qdcsp;
    s.searchSql = u"select * from jf_spmcbd where spmc like :spmc or xhgg like :xhgg order by spmc,xhgg "_s;
    s.searchParams = {u"spmc"_s, u"xhgg"_s};
    s.columns = {
        forms::lookupColumn(u"配件名称"_s, u"spmc"_s),
        forms::lookupColumn(u"规格型号"_s, u"xhgg"_s),
        forms::lookupColumn(u"单位"_s, u"dw"_s),
        forms::lookupColumn(u"单价"_s, u"dj"_s),
    };
    s.focusInGrid = true;
    s.confirmNeedsRows = true;
    s.size = QSize(760, 540);
    return s;
}

TFormdcsp::TFormdcsp(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
