#include "kjygl.h"

#include "cardbalance.h"
#include "likepattern.h"
#include "messages.h"
#include "xzcz.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

md::ListWindowConfig TFormkjygl::layout()
{
    md::ListWindowConfig s;
    s.caption = u"卡充值管理"_s;
    s.dataset = u"qczcx"_s;
    s.columns = {md::column(u"充值日期"_s, u"drq"_s), md::column(u"卡号"_s, u"kh"_s), md::column(u"卡类别"_s, u"klb"_s),
                 md::column(u"充值金额"_s, u"czje"_s), md::column(u"油站名称"_s, u"jyzmc"_s),
                 md::column(u"备注说明"_s, u"bzsm"_s, true, 240)};
    s.searchLabel = u"卡号"_s;
    s.buttons = md::ListButtons::bitBtn();
    s.buttons.modify.clear();
    s.buttons.import.clear();
    s.newDialog = md::newAfterReset<TFormxzcz>();
    s.deleteQuestion = u"您确定要删除你选择的这条记录吗？"_s;
    return s;
}

TFormkjygl::TFormkjygl(QWidget* parent) : md::CardRecordListWindow(layout(), u"充值日期"_s, parent)
{
    setObjectName(u"Formkjygl"_s);
}

void TFormkjygl::search()
{
    const std::optional<DateRange> range = dateRange();
    if (!range)
        return;
    plat::Dataset& list = dataset();
    list.close();
    list.setSql(u"select * from w_kczb where kh like :kh "_s + range->conditions + u" order by iid "_s);
    list.setText(u"kh"_s, plat::likePrefix(searchBox()->text()));
    range->bind(list);
    list.open();
}

void TFormkjygl::remove()
{
    if (!hasCurrentRow())
        return;
    if (!plat::askYesNo(this, config().deleteQuestion))
        return;
    md::DeleteTopUp(dataset().asInteger(u"iid"_s), dataset().text(u"kh"_s), dataset().asFloat(u"czje"_s));
    search();
}
