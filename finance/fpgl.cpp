// 发票登记管理: the invoice register with its totals.
#include "fpgl.h"

#include "contentkind.h"

#include "boxbutton.h"
#include "dbware.h"
#include "guard.h"
#include "likepattern.h"
#include "lookup.h"
#include "xzfp.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Builds the list window's setup. The grid lists qfpcx, the search box fills the dwmc parameter,
// and deleting by iid is followed by a new search.
forms::ListWindowConfig TFormfpgl::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"发票登记管理"_s;
    s.dataset = &Tdbhouse::qfpcx;
    s.gridName = u"DBGridEh2"_s;
    s.columns = {forms::column(u"发票类别"_s, u"fplb"_s, plat::ContentKind::Text), forms::column(u"发票类型"_s, u"fplx"_s, plat::ContentKind::Text),
                 forms::column(u"单位名称"_s, u"dwmc"_s, plat::ContentKind::Name),
                 forms::column(u"开票日期"_s, u"kprq"_s, plat::ContentKind::Date), forms::column(u"发票代码"_s, u"fpdm"_s, plat::ContentKind::InvoiceCode),
                 forms::column(u"发票号码"_s, u"fphm"_s, plat::ContentKind::InvoiceNumber), forms::column(u"不含税金额"_s, u"bhsje"_s, plat::ContentKind::Money),
                 forms::column(u"税率"_s, u"sl"_s, true, 60), forms::column(u"税额"_s, u"se"_s, plat::ContentKind::Tax),
                 forms::column(u"价税合计金额"_s, u"jshj"_s, plat::ContentKind::Money),
                 forms::column(u"备注说明"_s, u"bzsm"_s, plat::ContentKind::Note)};
    s.searchLabel = u"客户名称"_s;
    s.searchParams = {u"dwmc"_s};
    s.buttons = {u"BitBtn1"_s, u"BitBtn2"_s, u"BitBtn3"_s, u"BitBtn4"_s, u"BitBtn5"_s, u"BitBtn6"_s, {}};
    s.newDialog = [](QWidget* owner) -> QDialog* {
        auto* dialog = new TFormxzfp(owner);
        // BitBtn1Click runs before the dialog is returned. In the modify case it also runs before
        // fillFrom, so the row's values are not overwritten by what it sets.
        dialog->BitBtn1Click();
        return dialog;
    };
    s.modifyDialog = [](QWidget* owner, const plat::Dataset& row) -> QDialog* {
        auto* dialog = new TFormxzfp(owner);
        dialog->BitBtn1Click();
        dialog->fillFrom(row);
        return dialog;
    };
    s.deleteQuestion = u"您确定要删除你选择的这条记录吗？"_s;
    s.deleteSql = u"delete from cl_fpb where iid= :iid "_s;
    s.searchesAfterDelete = true;
    return s;
}

// The three sums become footers 0, 1 and 2, which amountTotal, taxTotal and grossTotal read.
forms::DateRangeConfig TFormfpgl::range()
{
    forms::DateRangeConfig r;
    r.table = u"cl_fpb"_s;
    r.searchCondition = u"where dwmc like :dwmc "_s;
    r.dateLabel = u"开票日期"_s;
    r.dateColumn = u"kprq"_s;
    r.sums = {{u"合计不含税金额"_s, u"bhsje"_s}, {u"合计税额"_s, u"se"_s}, {u"合计价税金额"_s, u"jshj"_s}};
    r.order = u" order by djh"_s;
    return r;
}

TFormfpgl::TFormfpgl(QWidget* parent) : forms::DateRangeListWindow(layout(), range(), parent)
{
    setObjectName(u"Formfpgl"_s);
    // The first item, 所有, means no type filter in addFilters.
    m_fplx = new QComboBox(this);
    m_fplx->setObjectName(u"cbfplx"_s);
    m_fplx->addItems({u"所有"_s, u"普票"_s, u"专票"_s, u"其它"_s});
    plat::setBoxContent(m_fplx, plat::ContentKind::Text);
    m_code = new QLineEdit(this);
    m_code->setObjectName(u"Edit4"_s);
    // The type and the code or number in a second row, so the window fits a 1024 wide screen.
    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(u"发票类型"_s, this));
    second->addWidget(m_fplx);
    second->addWidget(new QLabel(u"发票代码或号码"_s, this));
    second->addWidget(m_code);
    second->addStretch();
    // This relies on the first group box under the window being the search group, and on that
    // group having a box layout.
    static_cast<QBoxLayout*>(findChild<QGroupBox*>()->layout())->addLayout(second);
    // The picked end date moves on to the type.
    if (auto* toButton = toBox()->findChild<QPushButton*>(u"BitBtn8"_s))
        connect(toButton, &QPushButton::clicked, this, plat::guard(this, [this] { m_fplx->setFocus(); }));

    // The button beside the search box appears once the box has had focus. It runs a customer
    // lookup with the typed text and copies khmc only when the lookup is confirmed.
    forms::attachBoxButton(searchBox(), u"BitBtn9"_s, [this] { plat::guarded(this, [this] {
        const forms::LookupResult picked = forms::runLookup(this, {forms::Lookup::Customer, searchBox()->text(), {u"khmc"_s}});
        if (picked.confirmed())
            searchBox()->setText(picked.value(u"khmc"_s));
    }); }, forms::ButtonShown::OnceFocused);
    grid()->setFindEnabled(false);
    // After the editor closes, the list is searched again, also when the editor failed.
    connect(button(u"BitBtn2"_s), &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { search(); }); });
    connect(button(u"BitBtn3"_s), &QPushButton::clicked, this, [this] { plat::guarded(this, [this] {
        search();
        // Moves the grid back to the row whose iid is CurrentRowId, so the changed invoice stays
        // current after the new search.
        grid()->locateIid(CurrentRowId);
    }); });
}

void TFormfpgl::firstShow()
{
    // The filters are reset before the base's first-show step, so that step sees the type at 所有
    // and an empty code.
    m_fplx->setCurrentIndex(0);
    m_code->clear();
    forms::DateRangeListWindow::firstShow();
}

void TFormfpgl::addFilters(QString& conditions, QList<std::pair<QString, QString>>& params) const
{
    // For example, choosing 专票 appends " and fplx= :fplx " and binds fplx to 专票.
    if (m_fplx->currentText() != u"所有"_s) {
        conditions += u" and fplx= :fplx "_s;
        params.append({u"fplx"_s, m_fplx->currentText()});
    }
    if (!m_code->text().isEmpty()) {
        // The text is matched at the start of either the code or the number, through two
        // parameters with the same prefix pattern. For example, 0440 finds invoices whose fpdm or
        // whose fphm begins with 0440.
        conditions += u" and ( fpdm like :fpdm or fphm like :fphm ) "_s;
        params.append({u"fpdm"_s, plat::likePrefix(m_code->text())});
        params.append({u"fphm"_s, plat::likePrefix(m_code->text())});
    }
}
