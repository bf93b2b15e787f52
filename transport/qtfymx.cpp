/*
 * Edits the other trip expenses of one transport line in a dialog whose grid is backed by the
 * local buffer table w_qtmxb on dbhouse->bdado. editExpenses is the entry point. It loads the
 * line's "name,amount;" text into the buffer, or starts from iniClick, then runs the dialog. On 确定
 * it returns confirmedItems, which first deletes nameless and zero rows from the table and then
 * reads what is left. ParseTripExpenses and TripExpenseText convert between that text and
 * TripExpense lists. The name column's ellipsis looks up charge items and, on a match, appends the
 * picked names with fresh blank rows.
 */
#include "qtfymx.h"

#include "batchwrite.h"
#include "dbware.h"
#include "fieldtext.h"
#include "guard.h"
#include "inlist.h"
#include "likepattern.h"
#include "lookup.h"
#include "messages.h"
#include "pushbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Empty rows appended after the items so the clerk has room to type; used both when a line's text
// is loaded and after items are picked.
constexpr int BlankRows = 10;

// Two editable columns over w_qtmxb: xmmc with an ellipsis editor, which leads to
// DBGrid1EditButtonClick, and je as a money number; blankRows matches BlankRows.
plat::BufferConfig expenseBuffer()
{
    plat::BufferConfig config;
    config.table = u"w_qtmxb"_s;
    config.blankRows = BlankRows;
    plat::BufferColumn name;
    name.field = u"xmmc"_s;
    name.caption = u"其它收费名称"_s;
    name.width = 300;
    name.editor = plat::BufferColumn::Ellipsis;
    plat::BufferColumn amount;
    amount.field = u"je"_s;
    amount.caption = u"金额"_s;
    amount.width = 150;
    amount.editor = plat::BufferColumn::Number;
    amount.content = plat::ContentKind::Money;
    config.columns = {name, amount};
    return config;
}

// Items, then blankRows blank rows (empty name, no amount), at the end of the buffer table.
void insertItems(const QList<TripExpense>& items, int blankRows)
{
    // The column types are declared once so every row binds its name as text and its amount as a
    // number; blank rows carry a null QVariant for je.
    plat::BatchRows rows({{u"xmmc"_s, plat::BatchType::Text}, {u"je"_s, plat::BatchType::Number}});
    for (const TripExpense& item : items)
        rows.append({item.name, item.amount});
    for (int i = 0; i < blankRows; ++i)
        rows.append({QString(), QVariant()});
    // With blankRows above 0 there is always something to insert; the insert is skipped only for
    // no items and no blank rows.
    if (!rows.isEmpty())
        plat::insertRows(dbhouse->bdado, u"w_qtmxb"_s, rows);
}

} // namespace

// Splits on ';' and then at the first ','. For example "油费,120;过路费,x;" gives 油费 120 and 过路费 0,
// while the empty piece after the last ';' has no comma and is skipped. Everything after the first
// comma is the amount text, so "a,1,2" hands "1,2" to parseNumber.
QList<TripExpense> ParseTripExpenses(const QString& text)
{
    QList<TripExpense> items;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        const int comma = piece.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        const QString name = piece.left(comma);
        if (name.isEmpty())
            continue;
        items.append({name, plat::parseNumber(piece.mid(comma + 1)).value_or(0.0)});
    }
    return items;
}

// Each item ends with ';', so the text of one item already contains the ';' that editExpenses
// looks for; an empty list gives an empty text.
QString TripExpenseText(const QList<TripExpense>& items)
{
    QString text;
    for (const TripExpense& item : items) {
        QString name = item.name;
        name.replace(QLatin1Char(','), u"，"_s).replace(QLatin1Char(';'), u"；"_s);
        text += name + QLatin1Char(',') + plat::floatText(item.amount) + QLatin1Char(';');
    }
    return text;
}

// The grid edits the buffer model in place; ellipsis clicks go through plat::guarded, and the row
// menu maps its two entries to N1Click and N2Click.
TFormqtfymx::TFormqtfymx(QWidget* owner) : plat::WorkDialog(owner)
{
    setObjectName(u"Formqtfymx"_s);
    setWindowTitle(u"其它支出费用名称及金额"_s);
    QFont f = font();
    f.setPointSize(14);
    setFont(f);

    m_buffer = new plat::EditBufferModel(dbhouse->bdado, expenseBuffer(), this);
    m_grid = new plat::EditBufferGrid(m_buffer, this);
    m_grid->setObjectName(u"DBGrid1"_s);
    connect(m_grid, &plat::EditBufferGrid::ellipsisClicked, this,
            [this](int column) { plat::guarded(this, [&] { DBGrid1EditButtonClick(column); }); });
    plat::attachRowMenu(this, m_grid, plat::RowMenuWording::Line, [this] { N1Click(); }, [this] { N2Click(); });

    QPushButton* ok = plat::pushButton(this, u"BitBtn1"_s, u"确定"_s);
    QPushButton* back = plat::pushButton(this, u"BitBtn2"_s, u"返回"_s);
    connect(ok, &QPushButton::clicked, this, plat::guard(this, [this] {
        // When the grid's pending edit cannot be posted, the dialog stays open so the clerk can
        // correct the row.
        if (m_grid->postForSave())
            done(Confirmed);
    }));
    connect(back, &QPushButton::clicked, this, plat::guard(this, [this] { done(Back); }));
    auto* hint = new QLabel(u"提示：请在网格里面点击小圆点按钮选择收费名称，并输入好金额点保存！"_s, this);
    hint->setStyleSheet(u"color: red; font-weight: bold;"_s);
    hint->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(hint);
    setFixedSize(560, 560);
}

void TFormqtfymx::iniClick()
{
    m_buffer->reset(QString());
}

void TFormqtfymx::ini2Click()
{
    m_buffer->reload();
}

void TFormqtfymx::DBGrid1EditButtonClick(int column)
{
    // Only column 0, the charge name, has a picker; clicks in other columns are ignored.
    if (column != 0)
        return;
    const int row = m_grid->currentRow();
    plat::Dataset& qty = *dbhouse->qty;
    // Checks whether any charge item contains what the row holds. With no match the cursor moves
    // to the amount column and the typed name is kept without opening the picker.
    qty.close();
    qty.setSql(u"select * from w_sfxmb where xmmc like :xmmc order by xmmc "_s);
    qty.setText(u"xmmc"_s, plat::likeContains(m_buffer->text(row, u"xmmc"_s)));
    qty.open();
    const bool found = !qty.isEmpty();
    qty.close();
    if (!found) {
        m_grid->goToColumn(1);
        return;
    }
    // nullopt means the picker was cancelled; an empty list means it was confirmed with nothing
    // ticked.
    const std::optional<QStringList> picked = forms::pickChargeItems(this);
    if (!picked)
        return;
    if (picked->isEmpty()) {
        plat::showInfo(this, u"请至少钩选一条记录！"_s);
        return;
    }
    // What was typed into the row stays.
    m_buffer->finishEdit(row);
    {
        // In one transaction this deletes the rows whose xmmc equals the bound empty text, then
        // appends each picked name at amount 0 followed by a fresh set of BlankRows.
        plat::Transaction transaction(dbhouse->bdado);
        plat::Dataset& qupbd = *dbhouse->qupbd;
        qupbd.close();
        qupbd.setSql(u"delete from w_qtmxb where xmmc= :xmmc "_s);
        qupbd.setText(u"xmmc"_s, QString());
        qupbd.execSql();
        QList<TripExpense> items;
        for (const QString& name : *picked)
            items.append({name, 0});
        insertItems(items, BlankRows);
        transaction.commit();
    }
    // Reloads so the grid shows the inserted rows, then puts the cursor on the amount column.
    ini2Click();
    m_grid->goToColumn(1);
}

void TFormqtfymx::N1Click()
{
    m_grid->insertRowBeforeCurrent();
}

void TFormqtfymx::N2Click()
{
    const int row = m_grid->currentRow();
    // Does nothing without a current row or on an empty buffer; otherwise it deletes only after
    // the clerk says yes.
    if (row < 0 || m_buffer->rowCount() == 0)
        return;
    if (!plat::askYesNo(this, u"您确定要删除你选择的这行记录吗？"_s))
        return;
    m_buffer->deleteRow(row);
}

QList<TripExpense> TFormqtfymx::confirmedItems()
{
    // Posts the row being edited first, so its values reach the table before the deletes below.
    m_grid->postCurrent();
    plat::Transaction transaction(dbhouse->bdado);
    plat::Dataset& qupbd = *dbhouse->qupbd;
    // Rows without a name are no items, whatever amount they hold.
    qupbd.close();
    qupbd.setSql(u"delete from w_qtmxb where xmmc= :xmmc or xmmc is null "_s);
    qupbd.setText(u"xmmc"_s, QString());
    qupbd.execSql();
    qupbd.close();
    // A named row with amount 0 is dropped as well, so an item picked but never given an amount is
    // not returned.
    qupbd.setSql(u"delete from w_qtmxb where je= :je "_s);
    qupbd.setNumber(u"je"_s, 0);
    qupbd.execSql();
    transaction.commit();

    plat::Dataset& qfybd = *dbhouse->qfybd;
    qfybd.close();
    // Items are read in iid order after the deletes are committed.
    qfybd.open(u"select * from w_qtmxb order by iid "_s);
    QList<TripExpense> items;
    for (qfybd.first(); !qfybd.eof(); qfybd.next())
        items.append({qfybd.text(u"xmmc"_s), qfybd.asFloat(u"je"_s)});
    qfybd.close();
    return items;
}

std::optional<QList<TripExpense>> TFormqtfymx::editExpenses(QWidget* owner, const QString& text)
{
    std::unique_ptr<TFormqtfymx> dialog;
    // Only text containing ';' is loaded. "油费,120" without the ending ';' opens a blank buffer,
    // whereas TripExpenseText's "油费,…;" is parsed. The buffer is emptied and refilled inside one
    // transaction before the dialog is built.
    if (text.contains(QLatin1Char(';'))) {
        {
            plat::Transaction transaction(dbhouse->bdado);
            dbhouse->qupbd->close();
            dbhouse->qupbd->execSql(u"delete from w_qtmxb "_s);
            insertItems(ParseTripExpenses(text), BlankRows);
            transaction.commit();
        }
        dialog = std::make_unique<TFormqtfymx>(owner);
        dialog->ini2Click();
    } else {
        dialog = std::make_unique<TFormqtfymx>(owner);
        dialog->iniClick();
    }
    // Any result other than Confirmed returns nothing and leaves w_qtmxb as it was edited.
    if (dialog->exec() != Confirmed)
        return std::nullopt;
    return dialog->confirmedItems();
}
