/*
 * A list window over dbhouse->qpcgl for the dispatch orders in w_pcb, built on DateRangeListWindow
 * from the layout() and range() configurations. New and modify actions open TFormxzpc, and delete
 * goes through DeleteDispatchOrder for the current row. The constructor adds two filter combo
 * boxes and a button that opens TFormhcdj::registerReturn for the current row. search builds its
 * own query from the plate, the optional dates and the two filters.
 */
#include "pcdgl.h"

#include "contentkind.h"

#include "checks.h"
#include "clock.h"
#include "dbware.h"
#include "dispatch.h"
#include "entrydialog.h"
#include "hcdj.h"
#include "likepattern.h"
#include "messages.h"
#include "querysupport.h"
#include "xzpc.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// iniClick runs before the copy, so any box not copied keeps its reset value. Every field is
// copied as text except drq, which is formatted as a date into Edit2.
TFormxzpc* modifyDialog(QWidget* owner, const plat::Dataset& row)
{
    auto* dialog = new TFormxzpc(owner);
    dialog->iniClick();
    dialog->setModifying(true);
    const struct {
        const char* field;
        const char* box;
    } copies[] = {{"cclx", "cbcclb"}, {"djh", "Edit3"}, {"cphm", "Edit5"}, {"sscd", "Edit6"}, {"pclb", "Edit7"},
                  {"sjxm", "Edit8"}, {"ksaddr", "Edit9"}, {"jsaddr", "Edit10"}, {"khmc", "Edit11"}, {"bmmc", "Edit12"},
                  {"ysdj", "Edit13"}, {"wddj", "Edit1"}, {"bzsm", "Edit4"}};
    for (const auto& c : copies)
        dialog->setBoxText(QLatin1String(c.box), row.text(QLatin1String(c.field)));
    dialog->setBoxText(u"Edit2"_s, plat::dateText(row.asDate(u"drq"_s)));
    return dialog;
}

} // namespace

forms::ListWindowConfig TFormpcdgl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"派车单登记管理"_s;
    s.dataset = &Tdbhouse::qpcgl;
    s.columns = {forms::column(u"派车日期"_s, u"drq"_s), forms::column(u"派车单号"_s, u"djh"_s, true, 140),
                 forms::column(u"车牌号"_s, u"cphm"_s), forms::column(u"所属车队"_s, u"sscd"_s), forms::column(u"司机姓名"_s, u"sjxm"_s),
                 forms::column(u"超始地点"_s, u"ksaddr"_s, plat::ContentKind::Address),
                 forms::column(u"到货地点"_s, u"jsaddr"_s, plat::ContentKind::Address),
                 forms::column(u"客户名称"_s, u"khmc"_s, plat::ContentKind::Name),
                 forms::column(u"部门"_s, u"bmmc"_s), forms::column(u"运输单价"_s, u"ysdj"_s), forms::column(u"外调单价"_s, u"wddj"_s),
                 forms::column(u"派车类别"_s, u"pclb"_s), forms::column(u"出车类别"_s, u"cclx"_s), forms::column(u"是否回车"_s, u"sfhc"_s),
                 forms::column(u"备注说明"_s, u"bzsm"_s, true, 200), forms::column(u"操作员"_s, u"czy"_s)};
    s.searchLabel = u"车牌号"_s;
    s.buttons = forms::ListButtons::bitBtn();
    // This list offers no import.
    s.buttons.import.clear();
    s.newDialog = [](QWidget* owner) -> QDialog* {
        auto* dialog = new TFormxzpc(owner);
        dialog->iniClick();
        return dialog;
    };
    s.modifyDialog = [](QWidget* owner, const plat::Dataset& row) -> QDialog* { return modifyDialog(owner, row); };
    // The question matches DeleteDispatchOrder, which also deletes the rows in w_hchzb and w_hcmxb
    // that name the order through pcdjh.
    s.deleteQuestion = u"您确定要删除此条记录吗(如果删除此它的回车登记记录也会删除)？"_s;
    return s;
}

forms::DateRangeConfig TFormpcdgl::range()
{
    forms::DateRangeConfig r;
    r.table = u"w_pcb"_s;
    r.searchCondition = u"where cphm like :cphm "_s;
    r.dateLabel = u"派车日期"_s;
    r.order = u" order by drq,cphm "_s;
    r.daysShown = forms::RecentDays;
    return r;
}

TFormpcdgl::TFormpcdgl(QWidget* parent) : forms::DateRangeListWindow(layout(), range(), parent)
{
    setObjectName(u"Formpcdgl"_s);
    setWindowTitle(u"派车单登记管理"_s);
    setTitleButtons(TitleButtons::None);
    m_category = new QComboBox(this);
    m_category->setObjectName(u"cblb"_s);
    m_category->addItems({u"所有"_s, u"内调"_s, u"外调"_s});
    m_returned = new QComboBox(this);
    m_returned->setObjectName(u"ComboBox1"_s);
    // The empty item is not "所有", so choosing it adds the sfhc condition bound to empty text.
    m_returned->addItems({u"所有"_s, u"否"_s, u"是"_s, QString()});
    plat::setBoxContent(m_category, plat::ContentKind::Text);
    plat::setBoxContent(m_returned, plat::ContentKind::Text);
    // The two choices take a second row of the filter group, so the window fits the screen.
    auto* group = findChild<QGroupBox*>();
    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(u"派车类别"_s, group));
    second->addWidget(m_category);
    second->addWidget(new QLabel(u"是否回车"_s, group));
    second->addWidget(m_returned);
    second->addStretch();
    second->addWidget(forms::makeGuardedButton(this, u"BitBtn9"_s, u"回车登记"_s, [this] { BitBtn9Click(); }));
    static_cast<QBoxLayout*>(group->layout())->addLayout(second);
}

void TFormpcdgl::firstShow()
{
    // Both filters are reset to "所有" before the base class's first show runs.
    m_category->setCurrentIndex(0);
    m_returned->setCurrentIndex(0);
    forms::DateRangeListWindow::firstShow();
}

void TFormpcdgl::search()
{
    dbhouse->ReconnectIfServerLost();
    plat::Dataset& list = dataset();
    list.close();
    // The plate box matches the end of the plate.
    QString sql = u"select * from w_pcb where cphm like :cphm "_s;
    QList<std::pair<QString, QDate>> days;
    const struct {
        QLineEdit* box;
        const char16_t* condition;
        const char16_t* param;
    } bounds[] = {{fromBox(), u" and drq>= :rq0 ", u"rq0"}, {toBox(), u" and drq<= :rq1 ", u"rq1"}};
    for (const auto& b : bounds) {
        // An empty date box adds no bound. An invalid one shows the message and stops the search,
        // leaving the list closed.
        if (b.box->text().isEmpty())
            continue;
        const std::optional<QDate> day = forms::requireDate(b.box, u"派车日期不是有效的日期！"_s);
        if (!day)
            return;
        sql += QString::fromUtf16(b.condition);
        // The parameter names and dates are collected here and bound only after setSql, once the
        // statement names them.
        days.append({QString::fromUtf16(b.param), *day});
    }
    if (m_category->currentText() != u"所有"_s)
        sql += u" and pclb= :pclb "_s;
    if (m_returned->currentText() != u"所有"_s)
        sql += u" and sfhc= :sfhc "_s;
    // The conditions appended to sql and the values bound below are chosen by the same tests on
    // the filter texts, so each :param gets a value.
    list.setSql(sql + u" order by drq,cphm "_s);
    list.setText(u"cphm"_s, plat::likeSuffix(searchBox()->text()));
    for (const auto& [param, day] : days)
        list.setDate(param, day);
    if (m_category->currentText() != u"所有"_s)
        list.setText(u"pclb"_s, m_category->currentText());
    if (m_returned->currentText() != u"所有"_s)
        list.setText(u"sfhc"_s, m_returned->currentText());
    list.open();
}

void TFormpcdgl::deleteCurrentRow()
{
    // Both the iid and the number are taken from the current row; DeleteDispatchOrder needs the
    // number for the return tables and the iid for the order itself.
    DeleteDispatchOrder(dataset().asInteger(u"iid"_s), dataset().text(u"djh"_s));
}

void TFormpcdgl::BitBtn9Click()
{
    plat::Dataset& list = dataset();
    if (!list.active() || list.isEmpty())
        return;
    TFormhcdj::registerReturn(this, list);
    // Saving a return reopens qpcgl, so the cursor is moved back through CurrentRowId, but only if
    // the list is still open.
    if (list.active())
        list.locateIid(CurrentRowId);
}
