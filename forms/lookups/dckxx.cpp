// 卡记录查询: lets the clerk pick a fuel card from the rows the calling window found, or search again.
#include "dckxx.h"

#include "dbware.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdckxx::layout()
{
    forms::LookupConfig s;
    s.caption = u"卡记录查询"_s;
    s.label = u"请输入卡号"_s;
    s.dataset = &Tdbhouse::qdckh;
    s.searchSql = u"select * from w_kxxb where kh like :kh order by kh "_s;
    s.searchParams = {u"kh"_s};
    s.columns = {
        forms::lookupColumn(u"卡号"_s, u"kh"_s),
        forms::lookupColumn(u"卡类别"_s, u"klb"_s),
        forms::lookupColumn(u"卡中余额"_s, u"ye"_s, 160, plat::ContentKind::Money),
    };
    s.resizable = true;
    s.size = QSize(700, 520);
    return s;
}

TFormdckxx::TFormdckxx(QWidget* owner, plat::Dataset* dataset)
    : forms::LookupDialog(layout(), dataset, owner)
{
}
