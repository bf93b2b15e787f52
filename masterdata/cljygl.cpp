#include "cljygl.h"

#include "cardbalance.h"
#include "likepattern.h"
#include "dbware.h"
#include "messages.h"
#include "xzcljy.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

using namespace Qt::StringLiterals;

md::ListWindowConfig TFormcljygl::layout()
{
    md::ListWindowConfig s;
    s.caption = u"车辆加油管理"_s;
    s.dataset = u"qjycx"_s;
    s.columns = {md::column(u"加油日期"_s, u"drq"_s), md::column(u"车牌号"_s, u"cphm"_s), md::column(u"司机姓名"_s, u"sjxm"_s),
                 md::column(u"卡号"_s, u"kh"_s), md::column(u"卡类别"_s, u"klb"_s), md::column(u"加油规格"_s, u"jygg"_s),
                 md::column(u"加油金额"_s, u"jyje"_s), md::column(u"加油升数"_s, u"jysl"_s),
                 md::column(u"备注说明"_s, u"bzsm"_s, true, 240)};
    s.searchLabel = u"车牌号"_s;
    s.buttons = md::ListButtons::bitBtn();
    s.buttons.modify.clear();
    s.buttons.import.clear();
    s.newDialog = [](QWidget* owner) -> QDialog* {
        auto* dialog = new TFormxzcljy(owner);
        dialog->BitBtn1Click();
        return dialog;
    };
    s.deleteQuestion = u"您确定要删除此条记录吗？"_s;
    return s;
}

TFormcljygl::TFormcljygl(QWidget* parent) : md::CardRecordListWindow(layout(), u"加油日期"_s, parent)
{
    setObjectName(u"Formcljygl"_s);
    QBoxLayout* row = searchRow();
    m_card = new QLineEdit(this);
    m_card->setObjectName(u"Edit4"_s);
    int at = row->indexOf(toBox()) + 1;
    row->insertWidget(at++, new QLabel(u"卡号"_s, this));
    row->insertWidget(at, m_card);

    auto* status = new QStatusBar(this);
    status->setObjectName(u"sb1"_s);
    status->setSizeGripEnabled(false);
    auto* caption = new QLabel(u"总加油金额"_s, status);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameShape(QFrame::Panel);
    caption->setFrameShadow(QFrame::Raised);
    caption->setFixedWidth(200);
    m_total = new QLabel(status);
    m_total->setFixedWidth(200);
    status->addWidget(caption);
    status->addWidget(m_total);
    QWidget::layout()->addWidget(status);
}

QString TFormcljygl::totalText() const
{
    return m_total->text();
}

void TFormcljygl::firstShow()
{
    m_card->clear();
    md::CardRecordListWindow::firstShow();
}

void TFormcljygl::search()
{
    if (!dbhouse->serverConnected())
        dbhouse->EnsureServerConnection();
    const std::optional<DateRange> range = dateRange();
    if (!range)
        return;
    // The card box narrows the list to the card numbers that begin with its text.
    QString conditions = u"where cphm like :cphm "_s;
    if (!m_card->text().isEmpty())
        conditions += u" and kh like :kh "_s;
    conditions += range->conditions;
    auto bind = [&](plat::Dataset& ds) {
        ds.setText(u"cphm"_s, plat::likeContains(searchBox()->text()));
        if (!m_card->text().isEmpty())
            ds.setText(u"kh"_s, plat::likePrefix(m_card->text()));
        range->bind(ds);
    };
    plat::Dataset& sum = *dbhouse->qsum;
    sum.close();
    sum.setSql(u"select sum(jyje) as expr1001 from w_cljyxxb "_s + conditions);
    bind(sum);
    plat::Dataset& list = dataset();
    list.close();
    list.setSql(u"select * from w_cljyxxb "_s + conditions + u" order by iid "_s);
    bind(list);
    list.open();
    sum.open();
    m_total->setText(plat::floatText(sum.asFloat(u"expr1001"_s)));
    sum.close();
}

void TFormcljygl::remove()
{
    if (!hasCurrentRow())
        return;
    if (!plat::askYesNo(this, config().deleteQuestion))
        return;
    md::DeleteRefuelling(dataset().asInteger(u"iid"_s), dataset().text(u"kh"_s), dataset().asFloat(u"jyje"_s));
    search();
}
