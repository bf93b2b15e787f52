/*
 * Edits one dispatch order in a grid of labelled boxes, and stores it, prints it or opens its
 * print template for design. Lookup buttons beside the boxes fill the plate, fleet, category,
 * driver, addresses, customer and department. checkedOrder reads and converts the boxes and is the
 * common first step of saving and printing. Saving inserts, or updates when setModifying(true) was
 * called, and then reopens the dispatch list dataset. A caller shows a stored order through
 * setBoxText, or starts a new one through iniClick, which draws a new dispatch number.
 */
#include "xzpc.h"

#include "apppaths.h"
#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "dbware.h"
#include "dispatch.h"
#include "docnumber.h"
#include "guard.h"
#include "lookup.h"
#include "report.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString dispatchTemplate()
{
    // Printing and design load the same template file from the report folder under the program
    // directory.
    return QDir(plat::programDir()).filePath(u"report/sdg.rmf"_s);
}

} // namespace

TFormxzpc::TFormxzpc(QWidget* owner) : forms::EntryDialog(owner)
{
    setWindowTitle(u"编辑派车"_s);
    // Left through 保存 and 返回 only: no close button or system menu on its title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout;
    // The dispatch kind box is the only combo; setBoxText and checkedOrder reach it by the name
    // cbcclb.
    auto* kind = new QComboBox(this);
    kind->setObjectName(u"cbcclb"_s);
    kind->setEditable(true);
    kind->addItems({u"出车"_s, u"提货"_s});
    // Label, box, in two columns; 备注说明 spans the row.
    const struct {
        const char* label;
        const char* box;
    } boxes[] = {{"派车单号", "Edit3"}, {"派车日期", "Edit2"}, {"车牌号码", "Edit5"}, {"所属车队", "Edit6"},
                 {"派车类别", "Edit7"}, {"司机姓名", "Edit8"}, {"超始地点", "Edit9"}, {"到达地点", "Edit10"},
                 {"客户名称", "Edit11"}, {"部门", "Edit12"}, {"运输单价", "Edit13"}, {"外调单价", "Edit1"}};
    grid->addWidget(new QLabel(u"出车类别"_s, this), 0, 0);
    grid->addWidget(kind, 0, 1);
    // The plate's two lookups, 内调 and 外调, stand beside its box; the other boxes show ">>>"
    // while focused.
    auto* own = new QPushButton(u"内调"_s, this);
    own->setObjectName(u"BitBtn2"_s);
    auto* hired = new QPushButton(u"外调"_s, this);
    hired->setObjectName(u"BitBtn3"_s);
    // Slot 0 holds the kind combo, so the boxes start at slot 1. Slot n sits in row n/2, at column
    // 0 for even n and 2 for odd: slot 1 gives row 0, column 2; slot 2 gives row 1, column 0; the
    // last box, slot 12, lands in row 6, column 0.
    int at = 1;
    for (const auto& b : boxes) {
        auto* box = new QLineEdit(this);
        // Object names are plain ASCII and go through QLatin1String; the labels are UTF-8 literals
        // and go through fromUtf8.
        box->setObjectName(QLatin1String(b.box));
        box->setMinimumWidth(200);
        const int row = at / 2, column = (at % 2) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(b.label), this), row, column);
        // The plate box shares a row layout with both lookup buttons instead of taking the grid
        // cell alone.
        if (box->objectName() == u"Edit5"_s) {
            auto* plate = new QHBoxLayout;
            plate->addWidget(box, 1);
            plate->addWidget(own);
            plate->addWidget(hired);
            grid->addLayout(plate, row, column + 1);
        } else {
            grid->addWidget(box, row, column + 1);
        }
        ++at;
    }
    auto* remark = new QLineEdit(this);
    remark->setObjectName(u"Edit4"_s);
    remark->setMaxLength(240);
    // After the loop at is 13, so the remark goes on row (13+1)/2 = 7, below the last box, and
    // spans the three columns to its right.
    const int remarkRow = (at + 1) / 2;
    grid->addWidget(new QLabel(u"备注说明"_s, this), remarkRow, 0);
    grid->addWidget(remark, remarkRow, 1, 1, 3);
    // The number box is read-only; only iniClick or setBoxText put text into it.
    edit(u"Edit3"_s)->setReadOnly(true);

    connect(own, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn2Click(); }); });
    connect(hired, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn3Click(); }); });
    // Picking a date moves the focus straight to the plate box.
    forms::attachDatePicker(edit(u"Edit2"_s), u"BitBtn1"_s, [this] { edit(u"Edit5"_s)->setFocus(); });
    forms::attachBoxButton(edit(u"Edit8"_s), u"BitBtn6"_s, [this] { plat::guarded(this, [this] { BitBtn6Click(); }); });
    forms::attachBoxButton(edit(u"Edit9"_s), u"BitBtn5"_s, [this] { plat::guarded(this, [this] { BitBtn5Click(); }); });
    forms::attachBoxButton(edit(u"Edit10"_s), u"BitBtn7"_s, [this] { plat::guarded(this, [this] { BitBtn7Click(); }); });
    forms::attachBoxButton(edit(u"Edit11"_s), u"BitBtn4"_s, [this] { plat::guarded(this, [this] { BitBtn4Click(); }); });

    QPushButton* print = makeButton(u"spSkinButton2"_s, u"打印派车单"_s);
    QPushButton* save = makeButton(u"spSkinButton4"_s, u"保存"_s);
    QPushButton* back = makeButton(u"spSkinButton1"_s, u"返回"_s);
    QPushButton* design = makeButton(u"spSkinButton3"_s, u"派车单设计"_s);
    QPushButton* ini = makeButton(u"ini"_s, u"ini"_s);
    ini->hide();
    connect(print, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { spSkinButton2Click(); }); });
    connect(save, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { spSkinButton4Click(); }); });
    // 返回 rejects without any check or save.
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(design, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { spSkinButton3Click(); }); });
    connect(ini, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { iniClick(); }); });
    finishLayout(grid, {print, save, back, design});
    // The dialog is fixed at the size its layout asks for.
    setFixedSize(sizeHint());
}

void TFormxzpc::setBoxText(const QString& box, const QString& text)
{
    // cbcclb is set through its edit text; every other name is passed to edit().
    if (box == u"cbcclb"_s)
        combo(box)->setEditText(text);
    else
        edit(box)->setText(text);
}

void TFormxzpc::iniClick()
{
    // A new number, today's date, an empty kind and the other eleven boxes cleared; m_modifying is
    // left as it was.
    edit(u"Edit3"_s)->setText(NextPCNumber());
    combo(u"cbcclb"_s)->setEditText(QString());
    edit(u"Edit2"_s)->setText(plat::dateText(plat::today()));
    for (const char* box : {"Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit1"})
        edit(QLatin1String(box))->clear();
}

void TFormxzpc::vehicleLookup(bool own)
{
    // VehicleSourceFlag and request.ownVehicles both carry the choice between own and external
    // vehicles for this lookup.
    VehicleSourceFlag = own;
    forms::LookupRequest request;
    request.lookup = forms::Lookup::Vehicle;
    request.text = edit(u"Edit5"_s)->text();
    request.fields = {u"cphm"_s, u"sscd"_s, u"pclb"_s};
    request.dataset = dbhouse->qty;
    request.ownVehicles = own;
    const forms::LookupResult picked = forms::runLookup(this, request);
    if (!picked.confirmed())
        return;
    // A confirmed row fills plate, fleet and category together; a cancelled one changes nothing.
    edit(u"Edit5"_s)->setText(picked.value(u"cphm"_s));
    edit(u"Edit6"_s)->setText(picked.value(u"sscd"_s));
    edit(u"Edit7"_s)->setText(picked.value(u"pclb"_s));
}

void TFormxzpc::BitBtn2Click()
{
    vehicleLookup(true);
}

void TFormxzpc::BitBtn3Click()
{
    vehicleLookup(false);
}

void TFormxzpc::BitBtn6Click()
{
    forms::LookupRequest request;
    request.lookup = forms::Lookup::Driver;
    request.text = edit(u"Edit8"_s)->text();
    request.fields = {u"sjxm"_s};
    request.dataset = dbhouse->qty;
    const forms::LookupResult picked = forms::runLookup(this, request);
    if (picked.confirmed()) {
        edit(u"Edit8"_s)->setText(picked.value(u"sjxm"_s));
        // After a driver is chosen the focus moves to the start address.
        edit(u"Edit9"_s)->setFocus();
    }
}

void TFormxzpc::BitBtn5Click()
{
    // An address not in the list stays as typed: no message, the focus moves on.
    forms::LookupRequest request;
    request.lookup = forms::Lookup::StartAddress;
    request.text = edit(u"Edit9"_s)->text();
    request.fields = {u"ksaddr"_s};
    request.dataset = dbhouse->qty;
    request.quietWhenNothingFound = true;
    const forms::LookupResult picked = forms::runLookup(this, request);
    if (picked.outcome == forms::LookupResult::NothingFound)
        edit(u"Edit10"_s)->setFocus();
    else if (picked.confirmed())
        edit(u"Edit9"_s)->setText(picked.value(u"ksaddr"_s));
}

void TFormxzpc::BitBtn7Click()
{
    forms::LookupRequest request;
    request.lookup = forms::Lookup::ArrivalAddress;
    request.text = edit(u"Edit10"_s)->text();
    request.fields = {u"jsaddr"_s};
    request.dataset = dbhouse->qty;
    request.quietWhenNothingFound = true;
    // As with the start address, nothing found is quiet, but here the focus does not move on.
    const forms::LookupResult picked = forms::runLookup(this, request);
    if (picked.confirmed())
        edit(u"Edit10"_s)->setText(picked.value(u"jsaddr"_s));
}

void TFormxzpc::BitBtn4Click()
{
    forms::LookupRequest request;
    request.lookup = forms::Lookup::Customer;
    request.text = edit(u"Edit11"_s)->text();
    request.fields = {u"khmc"_s, u"bmmc"_s};
    // Customers come from qdckh, and the chosen row also fills the department box.
    request.dataset = dbhouse->qdckh;
    const forms::LookupResult picked = forms::runLookup(this, request);
    if (picked.confirmed()) {
        edit(u"Edit11"_s)->setText(picked.value(u"khmc"_s));
        edit(u"Edit12"_s)->setText(picked.value(u"bmmc"_s));
    }
}

std::optional<DispatchOrder> TFormxzpc::checkedOrder()
{
    QLineEdit* day = edit(u"Edit2"_s);
    QLineEdit* plate = edit(u"Edit5"_s);
    QLineEdit* price = edit(u"Edit13"_s);
    QLineEdit* hiredPrice = edit(u"Edit1"_s);
    if (!forms::requireText(day, u"派车日期不能为空！"_s) || !forms::requireText(plate, u"车牌号码不能为空！"_s))
        return std::nullopt;
    // Empty prices are written back as "0" before conversion, so an order without prices stores 0,
    // and the boxes keep showing 0 even if a later check fails.
    for (QLineEdit* box : {price, hiredPrice})
        if (box->text().isEmpty())
            box->setText(u"0"_s);
    DispatchOrder o;
    // Conversions run date, unit price, hired price, and the first failure returns nullopt after
    // its message.
    const std::optional<QDate> drq = forms::requireDate(day, u"派车日期不是有效的日期！"_s);
    if (!drq)
        return std::nullopt;
    const std::optional<double> ysdj = forms::requireNumber(price, u"运输单价不是有效的数值！"_s);
    if (!ysdj)
        return std::nullopt;
    const std::optional<double> wddj = forms::requireNumber(hiredPrice, u"外调单价不是有效的数值！"_s);
    if (!wddj)
        return std::nullopt;
    o.drq = *drq;
    o.ysdj = *ysdj;
    o.wddj = *wddj;
    // Every remaining box goes into the order as typed, without checks.
    o.djh = edit(u"Edit3"_s)->text();
    o.cclx = combo(u"cbcclb"_s)->currentText();
    o.cphm = plate->text();
    o.sscd = edit(u"Edit6"_s)->text();
    o.pclb = edit(u"Edit7"_s)->text();
    o.sjxm = edit(u"Edit8"_s)->text();
    o.ksaddr = edit(u"Edit9"_s)->text();
    o.jsaddr = edit(u"Edit10"_s)->text();
    o.khmc = edit(u"Edit11"_s)->text();
    o.bmmc = edit(u"Edit12"_s)->text();
    o.bzsm = edit(u"Edit4"_s)->text();
    return o;
}

void TFormxzpc::spSkinButton4Click()
{
    const std::optional<DispatchOrder> order = checkedOrder();
    if (!order)
        return;
    plat::Dataset& list = *dbhouse->qpcgl;
    // The list dataset is reopened only if it has a query.
    auto reopenList = [&list] {
        if (!list.sql().isEmpty()) {
            list.close();
            list.open();
        }
    };
    // A changed order updates the stored row, closes the dialog as accepted, and then locates
    // CurrentRowId in the reopened list.
    if (m_modifying) {
        UpdateDispatchOrder(*order);
        reopenList();
        plat::showInfo(this, u"修改成功！"_s);
        accept();
        list.locateIid(CurrentRowId);
        return;
    }
    // A new order is inserted and the dialog stays open, reset by iniClick with a new number for
    // the next order.
    InsertDispatchOrder(*order);
    reopenList();
    iniClick();
    plat::showInfo(this, u"新增保存成功！"_s);
}

void TFormxzpc::spSkinButton2Click()
{
    const std::optional<DispatchOrder> order = checkedOrder();
    if (!order)
        return;
    // Printing also needs a valid order, written through WriteDispatchPrint before the report is
    // built; the preview, with the print dialog enabled, appears only when prepare succeeds.
    WriteDispatchPrint(*order);
    dbhouse->qkdst->close();
    plat::Report report(dbhouse->reportDatasets(), this);
    report.load(dispatchTemplate());
    report.setShowPrintDialog(true);
    if (report.prepare())
        report.showPreview();
}

void TFormxzpc::spSkinButton3Click()
{
    // Design runs without checking or writing an order.
    dbhouse->qkdst->close();
    plat::Report report(dbhouse->reportDatasets(), this);
    report.load(dispatchTemplate());
    report.design();
}
