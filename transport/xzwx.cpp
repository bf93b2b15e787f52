/*
 * Edits one repair order: a header with labour fee, parts fee and their total, and a grid of parts
 * held in an EditBufferModel. The parts fee follows the grid through resumParts, and the total
 * follows both fees through feesChanged, so a posted part line updates both boxes in turn.
 * BitBtn1Click starts a new order, and LoadOrder shows a stored one with 重填 hidden; m_modifying
 * decides whether the save closes the dialog or resets it. m_inFeesChanged is set while boxes are
 * filled in bulk so the total is not recomputed midway.
 */
#include "xzwx.h"

#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "contentkind.h"
#include "dbware.h"
#include "decimalsum.h"
#include "docnumber.h"
#include "entrydialog.h"
#include "fieldtext.h"
#include "guard.h"
#include "likepattern.h"
#include "lookup.h"
#include "messages.h"
#include "querysupport.h"
#include "valuecheck.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormxzwx::TFormxzwx(QWidget* owner) : plat::WorkDialog(owner)
{
    setObjectName(u"Formxzwx"_s);
    setWindowTitle(u"编辑维修单"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* top = new QGridLayout;
    // Field c takes grid column 2c for its label and 2c+1 for its box; with four pairs per row the
    // boxes reach column 7, so a span of 7 on the 维修项目 and 备注说明 rows fills columns 1 to 7.
    auto box = [this, top](const QString& label, const QString& name, int row, int column, int span = 1) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        top->addWidget(new QLabel(label, this), row, column * 2);
        top->addWidget(edit, row, column * 2 + 1, 1, span);
        return edit;
    };
    Edit1 = box(u"日期"_s, u"Edit1"_s, 0, 0);
    Edit2 = box(u"车牌号"_s, u"Edit2"_s, 0, 1);
    Edit3 = box(u"维修厂"_s, u"Edit3"_s, 0, 2);
    edjh = box(u"自动单号"_s, u"edjh"_s, 0, 3);
    // The number box is read-only; BitBtn1Click or LoadOrder fill it.
    edjh->setReadOnly(true);
    Edit4 = box(u"维修项目"_s, u"Edit4"_s, 1, 0, 7);
    Edit5 = box(u"工时费"_s, u"Edit5"_s, 2, 0);
    Edit6 = box(u"配件费"_s, u"Edit6"_s, 2, 1);
    Edit7 = box(u"合计金额"_s, u"Edit7"_s, 2, 2);
    Edit8 = box(u"备注说明"_s, u"Edit8"_s, 3, 0, 7);
    for (QLineEdit* amount : {Edit5, Edit6, Edit7})
        plat::setBoxContent(amount, plat::ContentKind::Money);
    forms::attachDatePicker(Edit1, u"BitBtn7"_s, [this] { Edit2->setFocus(); });
    forms::attachVehicleButton(Edit2, u"BitBtn4"_s, nullptr);
    forms::attachLookupButton(Edit3, u"BitBtn5"_s, forms::Lookup::RepairShop, u"wxcmc"_s);
    // Each fee edit recomputes the total; Edit7 has no handler, so a hand-typed total stays until
    // a fee changes.
    connect(Edit5, &QLineEdit::textChanged, this, plat::guard(this, [this] { feesChanged(); }));
    connect(Edit6, &QLineEdit::textChanged, this, plat::guard(this, [this] { feesChanged(); }));

    m_buffer = new plat::EditBufferModel(dbhouse->bdado, RepairPartsBuffer(), this);
    m_grid = new plat::EditBufferGrid(m_buffer, this);
    m_grid->setObjectName(u"DBGrid1"_s);
    connect(m_grid, &plat::EditBufferGrid::ellipsisClicked, this,
            [this](int column) { plat::guarded(this, [&] { DBGrid1EditButtonClick(column); }); });
    // Both a posted row and a resum request recompute the parts fee, which then recomputes the
    // total through feesChanged.
    connect(m_grid, &plat::EditBufferGrid::posted, this, [this] { plat::guarded(this, [this] { resumParts(); }); });
    connect(m_grid, &plat::EditBufferGrid::resumRequested, this, [this] { plat::guarded(this, [this] { resumParts(); }); });
    plat::attachRowMenu(this, m_grid, plat::RowMenuWording::Record, [this] { N1Click(); }, [this] { N2Click(); });
    auto* group = new QGroupBox(u"维修配件信息"_s, this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid);

    // Kept as a member so LoadOrder can hide it.
    m_refill = forms::makeGuardedButton(this, u"BitBtn1"_s, u"重填"_s, [this] { BitBtn1Click(); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_refill);
    bottom->addWidget(forms::makeGuardedButton(this, u"BitBtn2"_s, u"保存"_s, [this] { BitBtn2Click(); }));
    bottom->addWidget(forms::makeGuardedButton(this, u"BitBtn3"_s, u"返回"_s, [this] { done(QDialog::Rejected); }));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);
    resize(960, 640);
}

void TFormxzwx::feesChanged()
{
    // An emptied fee reads "0"; the total follows both fees while they read as numbers, and
    // shows nothing while one of them does not.
    if (m_inFeesChanged)
        return;
    // The flag keeps the "0" writes below from running this handler again through textChanged.
    m_inFeesChanged = true;
    for (QLineEdit* fee : {Edit5, Edit6})
        if (fee->text().isEmpty())
            fee->setText(u"0"_s);
    const std::optional<double> gsje = plat::parseAmount(Edit5->text());
    const std::optional<double> pjje = plat::parseAmount(Edit6->text());
    // With 120 and 35.5 the total box gets 155.5; with "abc" in either fee it is emptied.
    if (gsje && pjje) {
        plat::DecimalSum total;
        total.add(*gsje);
        total.add(*pjje);
        plat::setBoxNumber(Edit7, total.total());
    } else {
        Edit7->clear();
    }
    m_inFeesChanged = false;
}

void TFormxzwx::resumParts()
{
    // Setting Edit6 fires its textChanged, so the total is recomputed as well.
    plat::setBoxNumber(Edit6, BufferPartsTotal());
}

void TFormxzwx::BitBtn1Click()
{
    dbhouse->ReconnectIfServerLost();
    // The flag holds while all boxes are set, so the fee writes do not fill Edit7; it stays empty
    // until a fee changes or the save fills it with 0.
    m_inFeesChanged = true;
    Edit1->setText(plat::dateText(plat::today()));
    Edit2->clear();
    Edit3->clear();
    edjh->setText(NextWXNumber());
    Edit4->clear();
    plat::setBoxNumber(Edit5, 0);
    plat::setBoxNumber(Edit6, 0);
    Edit7->clear();
    Edit8->clear();
    m_inFeesChanged = false;
    // m_modifying is cleared so the next save adds, and the buffer is reset under an empty number.
    m_modifying = false;
    m_buffer->reset(QString());
}

void TFormxzwx::LoadOrder(const RepairHead& stored)
{
    // A loaded order can be saved back or left, but not refilled into a new one.
    m_refill->hide();
    // Stored fees and total are shown as saved, without feesChanged recomputing the total from the
    // fees.
    m_inFeesChanged = true;
    Edit1->setText(plat::dateText(stored.drq));
    Edit2->setText(stored.cphm);
    Edit3->setText(stored.wxcmc);
    Edit4->setText(stored.wxxm);
    plat::setBoxNumber(Edit5, stored.gsje);
    plat::setBoxNumber(Edit6, stored.pjje);
    plat::setBoxNumber(Edit7, stored.hjje);
    Edit8->setText(stored.bzsm);
    edjh->setText(stored.djh);
    m_inFeesChanged = false;
    m_modifying = true;
    // LoadRepairLines fills the buffer's table for this number, and reload makes the grid show it.
    LoadRepairLines(stored.djh);
    m_buffer->reload();
}

void TFormxzwx::BitBtn2Click()
{
    dbhouse->ReconnectIfServerLost();
    // Date and plate are required; empty fees and total then become 0 so they convert.
    if (!forms::requireText(Edit1, u"日期不能为空！"_s) || !forms::requireText(Edit2, u"车牌号不能为空！"_s))
        return;
    for (QLineEdit* fee : {Edit5, Edit6, Edit7})
        if (fee->text().isEmpty())
            fee->setText(u"0"_s);
    // Every typed value is read before anything is written.
    RepairHead head;
    const std::optional<QDate> drq = forms::requireDate(Edit1, u"日期不是有效的日期！"_s);
    if (!drq)
        return;
    const struct {
        QLineEdit* box;
        double* value;
        const char* message;
    } fees[] = {{Edit5, &head.gsje, "工时费不是有效的数值！"},
                {Edit6, &head.pjje, "配件费不是有效的数值！"},
                {Edit7, &head.hjje, "合计金额不是有效的数值！"}};
    // Fees convert in table order, labour, parts, total, and the first refusal returns before
    // anything is written.
    for (const auto& fee : fees) {
        const std::optional<double> value = forms::requireNumber(fee.box, QString::fromUtf8(fee.message));
        if (!value)
            return;
        *fee.value = *value;
    }
    head.drq = *drq;
    head.cphm = Edit2->text();
    head.wxcmc = Edit3->text();
    head.wxxm = Edit4->text();
    head.bzsm = Edit8->text();
    head.djh = edjh->text();
    head.modifying = m_modifying;

    // The grid's pending edit is posted before saving; a false return stops the save.
    if (!m_grid->postForSave())
        return;
    try {
        SaveRepair(head);
    } catch (...) {
        m_buffer->reload();
        throw;
    }
    // saved is emitted for both new and changed orders, before the dialog closes or resets.
    emit saved();
    if (m_modifying) {
        plat::showInfo(this, u"修改成功！"_s);
        done(QDialog::Accepted);
        return;
    }
    BitBtn1Click();
    plat::showInfo(this, u"新增保存成功！"_s);
}

void TFormxzwx::partLookup(int row)
{
    const QString name = m_buffer->text(row, u"pjmc"_s);
    forms::LookupRequest request;
    request.lookup = forms::Lookup::Part;
    request.dataset = dbhouse->qdcsp;
    // Ordered by name alone, where the lookup's own search also orders by model.
    request.sql = u"select * from jf_spmcbd where spmc like :spmc or xhgg like :xhgg order by spmc "_s;
    // The cell's text is bound to both parameters, so a part matches by name or by model.
    request.params = {{u"spmc"_s, plat::likeContains(name)}, {u"xhgg"_s, plat::likeContains(name)}};
    request.fields = {u"spmc"_s, u"xhgg"_s, u"dw"_s, u"dj"_s};
    const forms::LookupResult result = forms::runLookup(this, request);
    if (result.outcome == forms::LookupResult::NothingFound) {
        // With nothing found the cursor stays at the pjmc column.
        m_grid->goToColumn(m_buffer->config().columnOf(u"pjmc"_s));
        return;
    }
    if (!result.confirmed())
        return;
    m_buffer->setValue(row, u"pjmc"_s, result.value(u"spmc"_s));
    m_buffer->setValue(row, u"pjgg"_s, result.value(u"xhgg"_s));
    m_buffer->setValue(row, u"dw"_s, result.value(u"dw"_s));
    // A price that does not parse goes in as 0; the row is posted before the cursor moves to the
    // sl column.
    m_buffer->setValue(row, u"dj"_s, plat::parseNumber(result.value(u"dj"_s)).value_or(0));
    m_buffer->post(row);
    m_grid->goToColumn(m_buffer->config().columnOf(u"sl"_s));
}

void TFormxzwx::supplierLookup(int row)
{
    forms::LookupRequest request;
    request.lookup = forms::Lookup::PartsSupplier;
    request.dataset = dbhouse->qty;
    request.text = m_buffer->text(row, u"gysmc"_s);
    request.fields = {u"gysmc"_s};
    const forms::LookupResult result = forms::runLookup(this, request);
    if (!result.confirmed())
        return;
    m_buffer->setValue(row, u"gysmc"_s, result.value(u"gysmc"_s));
    m_buffer->post(row);
    // After a supplier the cursor goes to pjmc on the next row if there is one; on the last row it
    // goes to pjmc in the same row.
    if (row + 1 < m_buffer->rowCount())
        m_grid->setCurrentIndex(m_buffer->index(row + 1, m_buffer->config().columnOf(u"pjmc"_s)));
    m_grid->goToColumn(m_buffer->config().columnOf(u"pjmc"_s));
}

void TFormxzwx::DBGrid1EditButtonClick(int column)
{
    dbhouse->ReconnectIfServerLost();
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    // Only pjmc and gysmc have lookups; a click on any other column does nothing.
    const QString field = m_buffer->config().columns.value(column).field;
    if (field == u"pjmc"_s)
        partLookup(row);
    else if (field == u"gysmc"_s)
        supplierLookup(row);
}

void TFormxzwx::N1Click()
{
    // An empty buffer (an order stored without parts) takes no new line.
    if (m_buffer->rowCount() == 0)
        return;
    // The new line is inserted straight into w_wxmxb with empty texts and null numbers and date,
    // and reload then brings it into the grid.
    plat::Dataset& qinsbd = *dbhouse->qinsbd;
    qinsbd.setSql(u"insert into w_wxmxb(pjmc,pjgg,dw,sl,dj,je,gysmc,bzsm,drq,djh)"_s
                  u" values(:pjmc,:pjgg,:dw,:sl,:dj,:je,:gysmc,:bzsm,:drq,:djh) "_s);
    for (const char* text : {"pjmc", "pjgg", "dw", "gysmc", "bzsm", "djh"})
        qinsbd.setText(QString::fromLatin1(text), QString());
    for (const char* null : {"sl", "dj", "je", "drq"})
        qinsbd.setNull(QString::fromLatin1(null));
    qinsbd.execSql();
    m_buffer->reload();
}

void TFormxzwx::N2Click()
{
    const int row = m_grid->currentRow();
    // The checks come before the question, so an empty grid or no current row asks nothing.
    if (m_buffer->rowCount() == 0 || row < 0)
        return;
    if (!plat::askYesNo(this, u"您确定要删除你选择的这行记录吗?"_s))
        return;
    m_buffer->deleteRow(row);
    // The parts fee follows at once, 0 for an empty buffer.
    resumParts();
}
