// 车辆加油管理: the clerk looks through the refuellings with their total, records and deletes them.
#include "cljygl.h"

#include "cardbalance.h"
#include "dbware.h"
#include "xzcljy.h"

using namespace Qt::StringLiterals;

// The refuelling list reads dataset qjycx. Its search box fills the :cphm parameter, and it has no
// modify or import button.
forms::ListWindowConfig TFormcljygl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"车辆加油管理"_s;
    s.dataset = &Tdbhouse::qjycx;
    s.columns = {forms::column(u"加油日期"_s, u"drq"_s, plat::ContentKind::Date), forms::column(u"车牌号"_s, u"cphm"_s, plat::ContentKind::Plate), forms::column(u"司机姓名"_s, u"sjxm"_s, plat::ContentKind::Person),
                 forms::column(u"卡号"_s, u"kh"_s, plat::ContentKind::CardNumber), forms::column(u"卡类别"_s, u"klb"_s), forms::column(u"加油规格"_s, u"jygg"_s),
                 forms::column(u"加油金额"_s, u"jyje"_s, plat::ContentKind::Money), forms::column(u"加油升数"_s, u"jysl"_s, plat::ContentKind::Litres),
                 forms::column(u"备注说明"_s, u"bzsm"_s, plat::ContentKind::Note)};
    s.searchLabel = u"车牌号"_s;
    s.searchContent = plat::ContentKind::Plate;
    s.searchParams = {u"cphm"_s};
    s.buttons = forms::ListButtons::bitBtn();
    // The standard buttons lose modify and import, so here a refuelling can only be added, deleted
    // or exported.
    s.buttons.modify.clear();
    s.buttons.import.clear();
    // BitBtn1Click runs on the new TFormxzcl before the dialog is returned, so it opens in the
    // state that handler leaves.
    s.newDialog = [](QWidget* owner) -> QDialog* {
        auto* dialog = new TFormxzcljy(owner);
        dialog->BitBtn1Click();
        return dialog;
    };
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    // The list is searched again after a delete, so the status bar's total is recomputed from
    // fresh rows.
    s.searchesAfterDelete = true;
    return s;
}

// The date-range part: table w_cljyxxb, the plate condition, the 加油日期 boxes, the card filter and
// the jyje sum shown as 总加油金额.
forms::DateRangeConfig TFormcljygl::range()
{
    forms::DateRangeConfig r;
    r.table = u"w_cljyxxb"_s;
    r.searchCondition = u"where cphm like :cphm "_s;
    r.dateLabel = u"加油日期"_s;
    // The card box narrows the list to the card numbers that begin with its text.
    r.filters = {{u"卡号"_s, u"Edit4"_s, u" and kh like :kh "_s, u"kh"_s, true, plat::ContentKind::CardNumber}};
    r.sums = {{u"总加油金额"_s, u"jyje"_s}};
    return r;
}

TFormcljygl::TFormcljygl(QWidget* parent) : forms::DateRangeListWindow(layout(), range(), parent)
{
    setObjectName(u"Formcljygl"_s);
}

void TFormcljygl::search()
{
    // Each search first lets dbhouse reconnect if the server connection was lost.
    dbhouse->ReconnectIfServerLost();
    forms::DateRangeListWindow::search();
}

void TFormcljygl::deleteCurrentRow()
{
    // The id, card number and amount are read from the current row, so a row must be current when
    // this runs.
    md::DeleteRefuelling(dataset().asInteger(u"iid"_s), dataset().text(u"kh"_s), dataset().asFloat(u"jyje"_s));
}
