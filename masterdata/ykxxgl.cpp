// 油卡管理: lets the clerk look through the fuel cards with their balances, add, change, delete and export them.
#include "ykxxgl.h"

#include "dbware.h"
#include "xgkxx.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

forms::ListWindowConfig TFormykxxgl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"油卡管理"_s;
    s.dataset = &Tdbhouse::qykxx;
    s.columns = {forms::column(u"卡号"_s, u"kh"_s, plat::ContentKind::CardNumber), forms::column(u"卡类别"_s, u"klb"_s), forms::column(u"余额"_s, u"ye"_s, plat::ContentKind::Money),
                 forms::column(u"备注说明"_s, u"bzsm"_s, plat::ContentKind::Note)};
    s.searchLabel = u"卡号"_s;
    s.searchContent = plat::ContentKind::CardNumber;
    s.searchHead = u"select * from w_kxxb where kh like :kh "_s;
    s.searchParams = {u"kh"_s};
    s.searchTail = u"order by kh "_s;
    s.prefixSearch = true; // the card number begins with the typed text
    s.buttons = forms::ListButtons::bitBtn();
    s.buttons.import.clear();
    s.newDialog = forms::newAfterReset<TFormxgkxx>();
    s.modifyDialog = [](QWidget* owner, const plat::Dataset& row) -> QDialog* {
        auto* dialog = new TFormxgkxx(owner);
        dialog->reset();
        dialog->loadCard(row);
        return dialog;
    };
    // Saving stores the card anew under its number: back to that card, not to a row number
    // clicked in another list.
    s.modifyReturnKey = u"kh"_s;
    s.deleteQuestion = u"您确定要删除你选择的这条记录吗？"_s;
    s.deleteSql = u"delete from w_kxxb where iid= :iid "_s;
    s.searchesAfterDelete = true;
    return s;
}

TFormykxxgl::TFormykxxgl(QWidget* parent) : forms::ReferenceListWindow(layout(), parent)
{
    setObjectName(u"Formykxxgl"_s);
}
