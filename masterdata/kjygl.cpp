// 卡充值管理: the clerk looks through the top-ups of the fuel cards, adds and deletes them.
#include "kjygl.h"

#include "cardbalance.h"
#include "dbware.h"
#include "xzcz.h"

using namespace Qt::StringLiterals;

// Sets no searchHead or deleteSql: range() gives the table and where clause, and deleteCurrentRow
// does the deleting.
forms::ListWindowConfig TFormkjygl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"卡充值管理"_s;
    s.dataset = &Tdbhouse::qczcx;
    s.columns = {forms::column(u"充值日期"_s, u"drq"_s, plat::ContentKind::Date), forms::column(u"卡号"_s, u"kh"_s, plat::ContentKind::CardNumber), forms::column(u"卡类别"_s, u"klb"_s),
                 forms::column(u"充值金额"_s, u"czje"_s, plat::ContentKind::Money), forms::column(u"油站名称"_s, u"jyzmc"_s, plat::ContentKind::Name),
                 forms::column(u"备注说明"_s, u"bzsm"_s, plat::ContentKind::Note)};
    s.searchLabel = u"卡号"_s;
    s.searchContent = plat::ContentKind::CardNumber;
    s.searchParams = {u"kh"_s};
    s.prefixSearch = true; // the card number begins with the typed text
    s.buttons = forms::ListButtons::bitBtn();
    // Top-ups can't be changed or imported here, because both entries are emptied from the bitBtn
    // set.
    s.buttons.modify.clear();
    s.buttons.import.clear();
    s.newDialog = forms::newAfterReset<TFormxzcz>();
    s.deleteQuestion = u"您确定要删除你选择的这条记录吗？"_s;
    s.searchesAfterDelete = true;
    return s;
}

forms::DateRangeConfig TFormkjygl::range()
{
    forms::DateRangeConfig r;
    r.table = u"w_kczb"_s;
    // Because prefixSearch is set, typing 62 finds cards starting with 62 but not a card such as
    // 1620.
    r.searchCondition = u"where kh like :kh "_s;
    r.dateLabel = u"充值日期"_s;
    return r;
}

TFormkjygl::TFormkjygl(QWidget* parent) : forms::DateRangeListWindow(layout(), range(), parent)
{
    setObjectName(u"Formkjygl"_s);
}

void TFormkjygl::deleteCurrentRow()
{
    // Passes the current row's iid, card number and amount to DeleteTopUp, so the card's balance
    // can be put back along with removing the row.
    md::DeleteTopUp(dataset().asInteger(u"iid"_s), dataset().text(u"kh"_s), dataset().asFloat(u"czje"_s));
}
