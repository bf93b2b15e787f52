/*
 * A modal dialog that records the return of one dispatch order: a head of line edits and one combo
 * box, plus goods lines kept in an EditBufferModel over the local database bdado. loadOrder resets
 * through iniClick and then fills the boxes either from the stored ReturnHead or from the dispatch
 * row, and m_existing records which of the two it was. Editing the tonnage or a price recomputes
 * the amounts through amountsChanged, and resum rewrites the tonnage from the lines, which sets
 * off the same recomputation. Save, preview and design each go through checkedHead or the report
 * template, and saving refreshes the dispatch list qpcgl when it has a query.
 */
#include "hcdj.h"

#include "apppaths.h"
#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "contentkind.h"
#include "dbware.h"
#include "docnumber.h"
#include "editbuffer.h"
#include "fieldtext.h"
#include "guard.h"
#include "lookup.h"
#include "messages.h"
#include "report.h"
#include "returnbill.h"
#include "rounding.h"
#include "valuecheck.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The same template path is used by both print preview and report design.
QString returnTemplate()
{
    return QDir(plat::programDir()).filePath(u"report/sdghc.rmf"_s);
}

// The head's boxes in the order the window shows them: label, box.
const struct {
    const char* label;
    const char* box;
} kBoxes[] = {{"票据日期", "Edit1"}, {"车牌号", "Edit2"},     {"司机姓名", "Edit3"}, {"派车日期", "Edit4"},
              {"超始地点", "Edit9"}, {"到货地点", "Edit10"},  {"客户名称", "Edit11"}, {"部门", "Edit12"},
              {"实际总吨位", "Edit5"}, {"运输单价", "Edit13"}, {"外调单价", "Edit6"}, {"结算金额", "Edit7"},
              {"外调运费", "Edit8"}, {"司机工资", "Edit14"},   {"提单号", "Edit15"},  {"派车单号", "Edit16"},
              {"所属车队", "Edit18"}};

// The head's amounts, shown as money.
const char* const kMoneyBoxes[] = {"Edit7", "Edit8", "Edit14"};

} // namespace

TFormhcdj::TFormhcdj(QWidget* owner) : forms::EntryDialog(owner)
{
    setObjectName(u"Formhcdj"_s);
    setWindowTitle(u"回车登记"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* boxes = new QGridLayout;
    int at = 0;
    auto place = [&](const QString& label, QWidget* w) {
        // Example: at = 4 gives row 1, with the label in column 2 and the box in column 3.
        const int row = at / 3, column = (at % 3) * 2;
        boxes->addWidget(new QLabel(label, this), row, column);
        boxes->addWidget(w, row, column + 1);
        ++at;
    };
    for (const auto& b : kBoxes) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(b.box));
        box->setMinimumWidth(160);
        place(QString::fromUtf8(b.label), box);
    }
    auto* category = new QComboBox(this);
    category->setObjectName(u"cbpclb"_s);
    category->setEditable(true);
    category->addItems({u"内调"_s, u"外调"_s});
    place(u"派车类别"_s, category);
    auto* remark = new QLineEdit(this);
    remark->setObjectName(u"Edit17"_s);
    // After the 17 boxes and the combo, at is 18, so (18+2)/3 = 6 and the remark starts a fresh
    // row 6, spanning columns 1 to 5. The +2 rounds up past any half-filled row.
    const int remarkRow = (at + 2) / 3;
    boxes->addWidget(new QLabel(u"备注说明"_s, this), remarkRow, 0);
    boxes->addWidget(remark, remarkRow, 1, 1, 5);
    for (const char* amount : kMoneyBoxes)
        plat::setBoxContent(edit(QLatin1String(amount)), plat::ContentKind::Money);
    // The dispatch number comes from the order and cannot be typed.
    edit(u"Edit16"_s)->setReadOnly(true);
    // This hidden box holds the return's own number: NextTDNumber on reset, or the stored zdtddjh.
    // checkedHead reads it back into zdtddjh.
    auto* number = new QLineEdit(this);
    number->setObjectName(u"ezdtddjh"_s);
    number->setReadOnly(true);
    number->hide();
    // After a date is picked, focus moves to the plate box.
    forms::attachDatePicker(edit(u"Edit1"_s), u"BitBtn7"_s, [this] { edit(u"Edit2"_s)->setFocus(); });
    // Edit5 is also rewritten by resum, so changes to the lines reach the amounts through the same
    // signal.
    for (const char* amount : {"Edit5", "Edit13", "Edit6"})
        connect(edit(QLatin1String(amount)), &QLineEdit::textChanged, this, plat::guard(this, [this] { amountsChanged(); }));

    // The goods lines.
    m_buffer = new plat::EditBufferModel(dbhouse->bdado, ReturnGoodsBuffer(), this);
    m_grid = new plat::EditBufferGrid(m_buffer, this);
    m_grid->setObjectName(u"DBGrid1"_s);
    // Only the wzmc column opens the goods lookup; the ellipsis of any other column does nothing.
    connect(m_grid, &plat::EditBufferGrid::ellipsisClicked, this, [this](int column) {
        if (m_buffer->config().columns.value(column).field == u"wzmc"_s)
            plat::guarded(this, [this] { DBGrid1EditButtonClick(); });
    });
    // The tonnage summed again once a line is stored on a click or on leaving the grid; a
    // failure of that sum shows no message.
    connect(m_grid, &plat::EditBufferGrid::posted, this, plat::guard(this, [this] {
        try {
            resum();
        } catch (...) {
        }
    }));
    // The row menu adds a line through N1Click and deletes one through N2Click.
    plat::attachRowMenu(this, m_grid, plat::RowMenuWording::Record, [this] { N1Click(); }, [this] { N2Click(); });
    auto* goods = new QGroupBox(u"运输物资信息"_s, this);
    auto* goodsLayout = new QVBoxLayout(goods);
    goodsLayout->addWidget(m_grid);
    m_grid->setMinimumHeight(300);

    auto* all = new QVBoxLayout;
    all->addLayout(boxes);
    all->addWidget(goods, 1);

    QPushButton* save = makeButton(u"BitBtn1"_s, u"保存"_s, [this] { BitBtn1Click(); });
    QPushButton* back = makeButton(u"BitBtn2"_s, u"返回"_s);
    QPushButton* print = makeButton(u"BitBtn4"_s, u"打印预览"_s, [this] { BitBtn4Click(); });
    QPushButton* design = makeButton(u"BitBtn5"_s, u"报表设计"_s, [this] { BitBtn5Click(); });
    QPushButton* ini = makeButton(u"ini"_s, u"ini"_s, [this] { iniClick(); });
    QPushButton* fh = makeButton(u"btnfh"_s, QString());
    ini->hide();
    fh->hide();
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    finishLayout(all, {save, back, print, design});
    resize(960, 680);
    // Fixing the size at the value set just above stops the window from being resized.
    setFixedSize(size());
}

// Setting Edit5, Edit13 and Edit6 to "0" fires amountsChanged, which zeroes Edit7 and Edit8. The
// money boxes are then set to 0 anyway, which also covers Edit14. Each reset takes a new return
// number and clears m_existing, so the next save counts as new.
void TFormhcdj::iniClick()
{
    edit(u"Edit1"_s)->setText(plat::dateText(plat::today()));
    for (const char* box : {"Edit2", "Edit3", "Edit4", "Edit9", "Edit10", "Edit11", "Edit12", "Edit15", "Edit16", "Edit17", "Edit18"})
        edit(QLatin1String(box))->clear();
    for (const char* box : {"Edit5", "Edit13", "Edit6"})
        edit(QLatin1String(box))->setText(u"0"_s);
    for (const char* amount : kMoneyBoxes)
        plat::setBoxNumber(edit(QLatin1String(amount)), 0);
    combo(u"cbpclb"_s)->setEditText(QString());
    m_buffer->reset(QString());
    edit(u"ezdtddjh"_s)->setText(NextTDNumber());
    m_existing = false;
}

// iniClick runs first, so any box not filled below keeps its reset value. For a new registration
// that means today's ticket date, the new return number and zero amounts.
void TFormhcdj::loadOrder(const plat::Dataset& order)
{
    dbhouse->ReconnectIfServerLost();
    iniClick();
    const std::optional<ReturnHead> stored = StoredReturn(order.text(u"djh"_s));
    if (stored) {
        const ReturnHead& h = *stored;
        const std::pair<const char*, QString> values[] = {
            {"Edit1", plat::dateText(h.drq)}, {"Edit2", h.cphm}, {"Edit3", h.sjxm}, {"Edit4", plat::dateText(h.pcdrq)},
            {"Edit9", h.ksaddr}, {"Edit10", h.jsaddr}, {"Edit11", h.khmc}, {"Edit12", h.bmmc},
            {"Edit5", plat::floatText(h.sjsl)}, {"Edit13", plat::floatText(h.ysdj)}, {"Edit6", plat::floatText(h.wddj)},
            {"Edit15", h.tddjh}, {"Edit16", h.pcdjh}, {"ezdtddjh", h.zdtddjh}, {"Edit17", h.bzsm}, {"Edit18", h.sscd}};
        // Writing the tonnage and the prices fires amountsChanged, which overwrites Edit7 and
        // Edit8; the stored amounts are therefore written after this loop.
        for (const auto& [box, text] : values)
            edit(QLatin1String(box))->setText(text);
        // The amounts after the prices: the stored ones stay.
        const std::pair<const char*, double> amounts[] = {{"Edit7", h.jsje}, {"Edit8", h.wdje}, {"Edit14", h.sjgz}};
        for (const auto& [box, amount] : amounts)
            plat::setBoxNumber(edit(QLatin1String(box)), amount);
        combo(u"cbpclb"_s)->setEditText(h.pclb);
        // The stored lines are loaded into the local table by the return number, and the reload
        // makes the grid show them.
        LoadReturnLines(h.zdtddjh);
        m_buffer->reload();
        m_existing = true;
        return;
    }
    // A new registration is prefilled from the dispatch row, with tonnage "0" and the order's
    // prices, so amountsChanged computes 0 for both amounts. m_existing stays false.
    const std::pair<const char*, QString> values[] = {
        {"Edit2", order.text(u"cphm"_s)}, {"Edit3", order.text(u"sjxm"_s)}, {"Edit4", plat::dateText(order.asDate(u"drq"_s))},
        {"Edit9", order.text(u"ksaddr"_s)}, {"Edit10", order.text(u"jsaddr"_s)}, {"Edit11", order.text(u"khmc"_s)},
        {"Edit12", order.text(u"bmmc"_s)}, {"Edit5", u"0"_s}, {"Edit13", plat::floatText(order.asFloat(u"ysdj"_s))},
        {"Edit6", plat::floatText(order.asFloat(u"wddj"_s))},
        {"Edit15", QString()}, {"Edit16", order.text(u"djh"_s)}, {"Edit17", QString()}, {"Edit18", order.text(u"sscd"_s)}};
    for (const auto& [box, text] : values)
        edit(QLatin1String(box))->setText(text);
    combo(u"cbpclb"_s)->setEditText(order.text(u"pclb"_s));
}

// Does nothing for a closed or empty list. If loading throws, the dialog is deleted before the
// exception goes on to the caller; otherwise it is deleted after exec, whatever the result.
void TFormhcdj::registerReturn(QWidget* owner, const plat::Dataset& order)
{
    if (!order.active() || order.isEmpty())
        return;
    auto* dialog = new TFormhcdj(owner);
    try {
        dialog->loadOrder(order);
    } catch (...) {
        delete dialog;
        throw;
    }
    dialog->exec();
    delete dialog;
}

void TFormhcdj::resum()
{
    // Setting the text fires amountsChanged, so the amounts follow the summed tonnage.
    edit(u"Edit5"_s)->setText(plat::floatText(BufferActualTonnage()));
}

void TFormhcdj::amountsChanged()
{
    // The flag stops re-entry: the "0" fills below fire textChanged again, and those nested calls
    // return here.
    if (m_inAmounts)
        return;
    m_inAmounts = true;
    QLineEdit* tonnage = edit(u"Edit5"_s);
    QLineEdit* price = edit(u"Edit13"_s);
    QLineEdit* hiredPrice = edit(u"Edit6"_s);
    for (QLineEdit* box : {tonnage, hiredPrice, price})
        if (box->text().isEmpty())
            box->setText(u"0"_s);
    // A box that holds no number leaves the amounts that depend on it as they were.
    const std::optional<double> sjsl = plat::parseAmount(tonnage->text());
    const std::optional<double> ysdj = plat::parseAmount(price->text());
    const std::optional<double> wddj = plat::parseAmount(hiredPrice->text());
    // Example: tonnage 12.5 and price 30 give Edit7 = 375.00, and a hired price of 28 gives Edit8
    // = 350.00. Edit8 changes only when both tonnage and price parse, and Edit14 is never
    // computed.
    if (sjsl && ysdj) {
        plat::setBoxNumber(edit(u"Edit7"_s), RoundDecimals(*sjsl * *ysdj, 2));
        if (wddj)
            plat::setBoxNumber(edit(u"Edit8"_s), RoundDecimals(*sjsl * *wddj, 2));
    }
    m_inAmounts = false;
}

std::optional<ReturnHead> TFormhcdj::checkedHead()
{
    const struct {
        const char* box;
        const char* message;
    } required[] = {{"Edit1", "票据日期不能为空！"}, {"Edit2", "车牌号不能为空！"}, {"Edit4", "派车日期不能为空！"},
                    {"Edit11", "客户名称不能为空！"}, {"cbpclb", "派车类别不能为空！"}, {"Edit16", "派车单号不能为空！"}};
    // The first empty box, in this order, shows its message, takes focus and ends the check.
    for (const auto& r : required) {
        const QString name = QLatin1String(r.box);
        // cbpclb is the only combo box, so it is read through currentText and the others through
        // text.
        QWidget* box = name == u"cbpclb"_s ? static_cast<QWidget*>(combo(name)) : static_cast<QWidget*>(edit(name));
        const QString text = name == u"cbpclb"_s ? combo(name)->currentText() : edit(name)->text();
        if (text.isEmpty()) {
            plat::showInfo(this, QString::fromUtf8(r.message));
            box->setFocus();
            return std::nullopt;
        }
    }
    // These "0" fills stay in the boxes even when a later check fails, and filling Edit5, Edit13
    // or Edit6 fires amountsChanged.
    for (const char* box : {"Edit5", "Edit13", "Edit6", "Edit7", "Edit8", "Edit14"})
        if (edit(QLatin1String(box))->text().isEmpty())
            edit(QLatin1String(box))->setText(u"0"_s);

    ReturnHead h;
    const struct {
        const char* box;
        const char* message;
        QDate* into;
    } dates[] = {{"Edit1", "票据日期不是有效的日期！", &h.drq}, {"Edit4", "派车日期不是有效的日期！", &h.pcdrq}};
    for (const auto& d : dates) {
        const std::optional<QDate> day = plat::parseDate(edit(QLatin1String(d.box))->text());
        if (!day) {
            plat::showInfo(this, QString::fromUtf8(d.message));
            edit(QLatin1String(d.box))->setFocus();
            return std::nullopt;
        }
        *d.into = *day;
    }
    const struct {
        const char* box;
        const char* message;
        double* into;
    } numbers[] = {{"Edit5", "实际总吨位不是有效的数值！", &h.sjsl}, {"Edit13", "运输单价不是有效的数值！", &h.ysdj},
                   {"Edit6", "外调单价不是有效的数值！", &h.wddj},   {"Edit7", "结算金额不是有效的数值！", &h.jsje},
                   {"Edit8", "外调运费不是有效的数值！", &h.wdje},   {"Edit14", "司机工资不是有效的数值！", &h.sjgz}};
    for (const auto& n : numbers) {
        // requireNumber receives the message; a nullopt result stops the whole check at the first
        // box that fails.
        const std::optional<double> value = forms::requireNumber(edit(QLatin1String(n.box)), QString::fromUtf8(n.message));
        if (!value)
            return std::nullopt;
        *n.into = *value;
    }
    h.cphm = edit(u"Edit2"_s)->text();
    h.sjxm = edit(u"Edit3"_s)->text();
    h.ksaddr = edit(u"Edit9"_s)->text();
    h.jsaddr = edit(u"Edit10"_s)->text();
    h.khmc = edit(u"Edit11"_s)->text();
    h.bmmc = edit(u"Edit12"_s)->text();
    h.tddjh = edit(u"Edit15"_s)->text();
    h.zdtddjh = edit(u"ezdtddjh"_s)->text();
    h.pcdjh = edit(u"Edit16"_s)->text();
    h.bzsm = edit(u"Edit17"_s)->text();
    h.sscd = edit(u"Edit18"_s)->text();
    h.pclb = combo(u"cbpclb"_s)->currentText();
    return h;
}

void TFormhcdj::BitBtn1Click()
{
    dbhouse->ReconnectIfServerLost();
    const std::optional<ReturnHead> head = checkedHead();
    // A failed check, or a grid that cannot post its open edit, ends the save before anything is
    // written.
    if (!head || !m_grid->postForSave())
        return;
    // Unstored lines are dropped and the buffer is reloaded before SaveReturn, so the save works
    // from the lines the buffer shows after that reload.
    DropUnstoredGoodsLines();
    m_buffer->reload();
    // m_existing tells SaveReturn whether the registration was loaded from storage, and its
    // boolean result picks between the two messages below.
    const bool existed = SaveReturn(*head, m_existing);
    plat::Dataset& list = *dbhouse->qpcgl;
    // The list is reopened only when it already has a query, so the new return state shows in the
    // window behind.
    if (!list.sql().isEmpty()) {
        list.close();
        list.open();
    }
    plat::showInfo(this, existed ? u"修改成功！"_s : u"新增成功！"_s);
    accept();
}

// Prints what the boxes hold now, without saving: the head goes to the print tables through
// WriteReturnPrint, and the preview opens only when prepare succeeds.
void TFormhcdj::BitBtn4Click()
{
    const std::optional<ReturnHead> head = checkedHead();
    if (!head)
        return;
    WriteReturnPrint(*head);
    // These datasets are closed before the report is built over dbhouse->reportDatasets(). Design
    // closes only qkh and qdd.
    for (plat::Dataset* ds : {dbhouse->qzbd, dbhouse->qcxbd, dbhouse->qkh, dbhouse->qdd})
        ds->close();
    plat::Report report(dbhouse->reportDatasets(), this);
    report.load(returnTemplate());
    if (report.prepare())
        report.showPreview();
}

void TFormhcdj::BitBtn5Click()
{
    for (plat::Dataset* ds : {dbhouse->qkh, dbhouse->qdd})
        ds->close();
    plat::Report report(dbhouse->reportDatasets(), this);
    report.load(returnTemplate());
    report.design();
}

void TFormhcdj::N1Click()
{
    // The open cell is committed before the insert, because the reload below rebuilds the buffer
    // from the table.
    m_grid->commitEditor();
    {
        // The block closes the transaction before the reload, so the blank line with empty texts
        // and NULL numbers is committed first.
        plat::Transaction tx(dbhouse->bdado);
        plat::Dataset& ins = *dbhouse->qinsbd;
        ins.setSql(u"insert into w_yswzb(wzmc,jh,sl,xs,sjsl,bzsm) values(:wzmc,:jh,:sl,:xs,:sjsl,:bzsm) "_s);
        for (const QString& f : {u"wzmc"_s, u"jh"_s, u"bzsm"_s})
            ins.setText(f, QString());
        for (const QString& f : {u"sl"_s, u"xs"_s, u"sjsl"_s})
            ins.setNull(f);
        ins.execSql();
        tx.commit();
    }
    m_buffer->reload();
    resum();
}

void TFormhcdj::N2Click()
{
    // The row is read before the question is asked. An out-of-range row, such as -1, deletes
    // nothing, but the reload and the re-sum still run.
    const int row = m_grid->currentRow();
    if (m_buffer->rowCount() == 0)
        return;
    if (!plat::askYesNo(this, u"您确定要删除你选择的这条记录吗？"_s))
        return;
    if (row >= 0 && row < m_buffer->rowCount())
        m_buffer->deleteRow(row);
    m_buffer->reload();
    resum();
}

// Lists every row of w_spmcb. With nothing found, the cursor goes to the wzmc column; a cancelled
// pick changes nothing.
void TFormhcdj::DBGrid1EditButtonClick()
{
    dbhouse->ReconnectIfServerLost();
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    forms::LookupRequest request;
    request.lookup = forms::Lookup::Goods;
    request.dataset = dbhouse->qty;
    // Every goods row, whatever was typed.
    request.sql = u"select * from w_spmcb order by spmc "_s;
    request.fields = {u"spmc"_s};
    const forms::LookupResult picked = forms::runLookup(this, request);
    if (picked.outcome == forms::LookupResult::NothingFound) {
        m_grid->goToColumn(m_buffer->config().columnOf(u"wzmc"_s));
        return;
    }
    if (!picked.confirmed())
        return;
    m_buffer->setValue(row, u"wzmc"_s, picked.value(u"spmc"_s));
    // A picked item sets xs to 1.0 and posts the line at once, which fires posted and re-sums the
    // tonnage. The cursor then moves to jh.
    m_buffer->setValue(row, u"xs"_s, 1.0);
    m_buffer->post(row);
    m_grid->goToColumn(m_buffer->config().columnOf(u"jh"_s));
}
