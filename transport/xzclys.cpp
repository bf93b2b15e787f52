/*
 * Edits one whole trip as a header plus a grid of transport lines held in an EditBufferModel, and
 * stores it through SaveTrip. BitBtn1Click starts a new trip and LoadTrip fills a stored one; both
 * reset the header and refill the buffer, and m_modifying with m_loadedReceived carry which case
 * applies into the save. Grid posts and buffer posts both rerun showTotal, which redraws the
 * status-bar total from BufferIncomeTotal. Ellipsis clicks in the grid go to
 * DBGrid2EditButtonClick, which chains each lookup to the column the clerk fills next.
 */
#include "xzclys.h"

#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "contentkind.h"
#include "dberror.h"
#include "dbware.h"
#include "decimalsum.h"
#include "docnumber.h"
#include "fieldtext.h"
#include "guard.h"
#include "keyfilter.h"
#include "likepattern.h"
#include "lookup.h"
#include "messages.h"
#include "pickdate.h"
#include "pushbutton.h"
#include "qtfymx.h"
#include "ysline.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormxzclys::TFormxzclys(QWidget* owner) : plat::WorkDialog(owner)
{
    setObjectName(u"Formxzclys"_s);
    setWindowTitle(u"编辑车辆运输管理"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f = font();
    f.setFamilies({u"SimSun"_s, u"Noto Sans CJK SC"_s});
    f.setPointSize(14);
    setFont(f);

    // Header: the visible boxes, then the hidden ones that keep working.
    auto* top = new QHBoxLayout;
    // Adds a label and its box to the header row, with the box held at a fixed pixel width and the
    // label at its natural width.
    auto box = [this, top](const QString& label, QWidget* w, int width) {
        top->addWidget(new QLabel(label, this));
        w->setFixedWidth(width);
        top->addWidget(w);
    };
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    box(u"登记日期"_s, Edit1, 130);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(u"Edit3"_s);
    box(u"年份"_s, Edit3, 70);
    plat::setBoxContent(Edit3, plat::ContentKind::Year);
    cbyf = new QComboBox(this);
    cbyf->setObjectName(u"cbyf"_s);
    cbyf->setEditable(true);
    // Items are "1" to "12" at indexes 0 to 11, which resetHeader relies on when it picks the
    // month by index.
    for (int m = 1; m <= 12; ++m)
        cbyf->addItem(QString::number(m));
    cbyf->setMaxVisibleItems(15);
    box(u"月份"_s, cbyf, 70);
    plat::setBoxContent(cbyf, plat::ContentKind::Month);
    cbskr = new QComboBox(this);
    cbskr->setObjectName(u"cbskr"_s);
    cbskr->setEditable(true);
    cbskr->setMaxVisibleItems(16);
    box(u"收款人"_s, cbskr, 150);
    top->addStretch();

    // These boxes stay hidden yet are still used: edjh supplies the trip number to the buffer
    // reset and to the save, and Edit2, Edit4 and Edit5 take the stored values in LoadTrip.
    edjh = new QLineEdit(this);
    edjh->setObjectName(u"edjh"_s);
    edjh->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    forms::attachBoxButton(Edit2, u"BitBtn5"_s, [this] { plat::guarded(this, [this] { BitBtn5Click(); }); });
    Edit4 = new QLineEdit(u"0"_s, this);
    Edit4->setObjectName(u"Edit4"_s);
    Edit5 = new QLineEdit(u"0"_s, this);
    Edit5->setObjectName(u"Edit5"_s);
    installNumericKeyFilter(Edit4);
    installNumericKeyFilter(Edit5);
    // Only Edit4 is connected, so an edit to Edit5 alone runs no check.
    connect(Edit4, &QLineEdit::textChanged, this, plat::guard(this, [this] { Edit4Change(); }));
    auto* bitBtn7 = plat::pushButton(this, u"BitBtn7"_s, u">>>"_s);
    auto* comje = plat::pushButton(this, u"comje"_s, QString());
    for (QWidget* hidden : {static_cast<QWidget*>(edjh), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit4),
                            static_cast<QWidget*>(Edit5), static_cast<QWidget*>(bitBtn7), static_cast<QWidget*>(comje)})
        hidden->hide();

    // The lines.
    m_buffer = new plat::EditBufferModel(dbhouse->bdado, TransportLineBuffer(), this);
    m_grid = new plat::EditBufferGrid(m_buffer, this);
    m_grid->setObjectName(u"DBGrid2"_s);
    connect(m_grid, &plat::EditBufferGrid::ellipsisClicked, this,
            [this](int column) { plat::guarded(this, [&] { DBGrid2EditButtonClick(column); }); });
    // Both the grid's posted signal and the buffer's afterPost redraw the total, so a line posted
    // from either side updates the status bar.
    connect(m_grid, &plat::EditBufferGrid::posted, this, [this] { plat::guarded(this, [this] { showTotal(); }); });
    connect(m_buffer, &plat::EditBufferModel::afterPost, this, [this] { plat::guarded(this, [this] { showTotal(); }); });
    plat::attachRowMenu(this, m_grid, plat::RowMenuWording::Line, [this] { N1Click(); }, [this] { N2Click(); });

    auto* sb1 = new QStatusBar(this);
    sb1->setObjectName(u"sb1"_s);
    sb1->setSizeGripEnabled(false);
    auto* caption = new QLabel(u"总运输金额"_s, this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameStyle(QFrame::Panel | QFrame::Raised);
    caption->setFixedWidth(200);
    m_total = new QLabel(this);
    m_total->setObjectName(u"total"_s);
    m_total->setFixedWidth(200);
    plat::setBoxContent(m_total, plat::ContentKind::Money);
    sb1->addWidget(caption);
    sb1->addWidget(m_total);

    auto* group = new QGroupBox(u"输入运输数据后，点下面的“保存”按钮"_s, this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid, 1);
    groupLayout->addWidget(sb1);

    // Bottom.
    auto* hint = new QLabel(u"提示：输入好数据后，请点“保存”按钮！"_s, this);
    hint->setStyleSheet(u"color: red;"_s);
    auto* save = plat::pushButton(this, u"BitBtn2"_s, u"保存"_s);
    auto* back = plat::pushButton(this, u"BitBtn3"_s, u"返回"_s);
    auto* refill = plat::pushButton(this, u"BitBtn1"_s, u"重填"_s);
    // BitBtn1 and BitBtn4 are hidden but stay wired; their handlers are also public methods that
    // callers use directly.
    auto* refillEmpty = plat::pushButton(this, u"BitBtn4"_s, QString());
    refill->hide();
    refillEmpty->hide();
    connect(save, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn2Click(); }); });
    connect(back, &QPushButton::clicked, this, plat::guard(this, [this] { BitBtn3Click(); }));
    connect(refill, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn1Click(); }); });
    connect(refillEmpty, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn4Click(); }); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint);
    bottom->addStretch();
    bottom->addWidget(save);
    bottom->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);
    resize(1000, 700);
    setWindowState(Qt::WindowMaximized);
}

QString TFormxzclys::totalText() const
{
    return m_total->text();
}

void TFormxzclys::showTotal()
{
    // The label holds no number of its own, so it is rewritten after every posting, deletion,
    // reset and load.
    m_total->setText(plat::contentNumberText(plat::ContentKind::Money, BufferIncomeTotal()));
}

void TFormxzclys::loadPayees()
{
    plat::Dataset& qy = *dbhouse->qy;
    // qy is a shared dataset: it is closed first so open() starts from this query, and closed
    // again at the end.
    qy.close();
    qy.open(u"select loginuser from userk order by loginuser "_s);
    cbskr->clear();
    for (qy.first(); !qy.eof(); qy.next())
        cbskr->addItem(qy.text(u"loginuser"_s));
    // After filling, no payee is shown; LoadTrip sets the stored payee only after calling this, so
    // that order matters.
    cbskr->setEditText(QString());
    qy.close();
}

void TFormxzclys::resetHeader()
{
    // Each reset draws a fresh whole-trip number, so refilling also moves on to a new number.
    edjh->setText(NextZHNumber());
    const QDate today = plat::today();
    Edit1->setText(plat::dateText(today));
    Edit3->setText(QString::number(today.year()));
    // The month is picked by index, month minus one: for month 7, index 6 holds "7"; the edit text
    // is then set to the same number because the box is editable.
    cbyf->setCurrentIndex(today.month() - 1);
    cbyf->setEditText(QString::number(today.month()));
    // Clearing Edit4 fires Edit4Change, which writes "0" into both boxes; Edit5 is cleared after
    // that and has no handler, so it stays empty until the save fills it.
    Edit4->clear();
    Edit5->clear();
    loadPayees();
    // Clearing the modifying state and the loaded receipts makes the next save treat the trip as
    // new.
    m_modifying = false;
    m_loadedReceived.clear();
}

void TFormxzclys::BitBtn1Click()
{
    // Reconnects before resetHeader and loadPayees query the database; the buffer is then reset
    // under the new number and the total redrawn.
    dbhouse->ReconnectIfServerLost();
    resetHeader();
    m_buffer->reset(edjh->text());
    showTotal();
}

void TFormxzclys::BitBtn4Click()
{
    resetHeader();
    Edit2->clear();
    // Same reset, with Edit2 also emptied and the buffer reset with false, which leaves out the
    // blank lines.
    m_buffer->reset(edjh->text(), false);
    showTotal();
}

void TFormxzclys::LoadTrip(const StoredTripHeader& clicked)
{
    // The reset without blank rows, except for a whole-trip number of its own: the stored one
    // replaces it at once, and the buffer is filled anew below.
    Edit4->clear();
    Edit5->clear();
    Edit2->clear();
    // Payees are reloaded before cbskr gets the stored name, since loadPayees ends by blanking the
    // edit text.
    loadPayees();
    Edit1->setText(plat::dateText(clicked.djrq));
    Edit3->setText(QString::number(clicked.nf));
    cbyf->setEditText(QString::number(clicked.yf));
    // The stored trip number replaces edjh and is the key for LoadTripIntoBuffer, so the save
    // writes back under the same number.
    edjh->setText(clicked.zdjh);
    Edit2->setText(clicked.cphm);
    Edit4->setText(plat::floatText(clicked.yskje));
    Edit5->setText(plat::floatText(clicked.wskje));
    cbskr->setEditText(clicked.skr);
    // LoadTripIntoBuffer fills the buffer's table and returns each stored order's received amount;
    // reload must follow so the grid shows those rows. m_modifying becomes true only if loading
    // did not throw.
    m_loadedReceived = LoadTripIntoBuffer(clicked.zdjh);
    m_modifying = true;
    m_buffer->reload();
    showTotal();
}

void TFormxzclys::BitBtn2Click()
{
    dbhouse->ReconnectIfServerLost();
    // Date, year and month must be non-empty; the first empty one stops the save with its own
    // message.
    if (!forms::requireText(Edit1, u"登记日期不能为空！"_s) || !forms::requireText(Edit3, u"年份不能为空！"_s) ||
        !forms::requireText(cbyf, u"月份不能为空！"_s))
        return;
    if (Edit4->text().isEmpty())
        Edit4->setText(u"0"_s);
    if (Edit5->text().isEmpty())
        Edit5->setText(u"0"_s);

    // Every typed value converted before anything is written.
    TripHeader header;
    const std::optional<QDate> djrq = forms::requireDate(Edit1, u"登记日期不是有效的日期！"_s);
    if (!djrq)
        return;
    bool ok = false;
    // Only integer form is checked: " 7 " trims to 7, while "7.5" or "七" stops with the message;
    // no range is applied here.
    header.nf = Edit3->text().trimmed().toInt(&ok);
    if (!ok) {
        forms::refuse(Edit3, u"年份不是有效的数值！"_s);
        return;
    }
    header.yf = cbyf->currentText().trimmed().toInt(&ok);
    if (!ok) {
        forms::refuse(cbyf, u"月份不是有效的数值！"_s);
        return;
    }
    header.djrq = *djrq;
    header.skr = cbskr->currentText();
    header.zdjh = edjh->text();
    header.modifying = m_modifying;
    // The save receives the received amounts recorded when the trip was loaded, not any current
    // values.
    header.loadedReceived = m_loadedReceived;

    // The grid's pending edit is posted first; a false return stops the save with nothing written.
    if (!m_grid->postForSave())
        return;
    // Blank lines are dropped from the buffer's table, and reload makes the model match before
    // SaveTrip runs.
    DropBlankLines();
    m_buffer->reload();

    TripSaveResult result;
    // On any failure the total is redrawn for the reduced buffer and the exception passes on to
    // the caller.
    try {
        result = SaveTrip(header);
    } catch (...) {
        showTotal();
        throw;
    }
    // A changed stored trip closes the dialog as accepted; a new one leaves it open and resets it
    // through BitBtn1Click for the next trip.
    if (result.lastWasStored) {
        plat::showInfo(this, u"修改成功！"_s);
        done(QDialog::Accepted);
        return;
    }
    BitBtn1Click();
    plat::showInfo(this, u"新增成功"_s);
    // The next trip is typed from its first line.
    m_grid->goHome();
}

void TFormxzclys::BitBtn3Click()
{
    done(QDialog::Rejected);
}

void TFormxzclys::lookupInto(const QString& field, const QString& next)
{
    // The current row's cell text becomes the lookup's starting text.
    const int row = m_grid->currentRow();
    const QString cell = m_buffer->text(row, field);
    forms::LookupRequest request;
    request.text = cell;
    if (field == u"khmc"_s) {
        request.lookup = forms::Lookup::Customer;
        request.fields = {u"khmc"_s};
    } else if (field == u"cphm"_s) {
        // VehicleSourceFlag is set true before a vehicle lookup, as BitBtn5Click does too.
        VehicleSourceFlag = true;
        request.lookup = forms::Lookup::Vehicle;
        request.dataset = dbhouse->qdcty;
        request.fields = {u"cphm"_s};
    } else if (field == u"zhdd"_s || field == u"xhdd"_s) {
        // Both place columns use the same lookup and take its ksaddr field.
        request.lookup = forms::Lookup::LoadingPlace;
        request.dataset = dbhouse->qty;
        request.fields = {u"ksaddr"_s};
        request.quietWhenNothingFound = true;
    } else {
        request.lookup = forms::Lookup::Goods;
        request.dataset = dbhouse->qty;
        // Goods by name only: the lookup's own search also matches the pinyin initials.
        request.sql = u"select * from w_spmcb where spmc like :spmc  order by spmc "_s;
        request.params = {{u"spmc"_s, plat::likeContains(cell)}};
        request.fields = {u"spmc"_s};
        request.quietWhenNothingFound = true;
    }
    // The next column is resolved before the lookup runs; the map in DBGrid2EditButtonClick
    // supplies its name.
    const int nextColumn = m_buffer->config().columnOf(next);
    const forms::LookupResult result = forms::runLookup(this, request);
    if (result.outcome == forms::LookupResult::NothingFound) {
        // Places and goods keep the typed text and move on; customers and vehicles were told.
        if (request.quietWhenNothingFound)
            m_grid->goToColumn(nextColumn);
        return;
    }
    if (!result.confirmed())
        return;
    // Writes the first requested field into the clicked column: for zhdd or xhdd that is the
    // ksaddr value, for goods the spmc value.
    m_buffer->setValue(row, field, result.value(request.fields.first()));
    m_grid->goToColumn(nextColumn);
}

void TFormxzclys::DBGrid2EditButtonClick(int column)
{
    dbhouse->ReconnectIfServerLost();
    const int row = m_grid->currentRow();
    // A click with no current row, or on a column outside the configured columns, is ignored
    // before any field is read.
    if (row < 0 || column < 0 || column >= m_buffer->config().columns.size())
        return;
    // Each lookup hands on to the column the clerk fills next.
    static const QHash<QString, QString> lookups = {{u"khmc"_s, u"cphm"_s},
                                                    {u"cphm"_s, u"zhdd"_s},
                                                    {u"zhdd"_s, u"xhdd"_s},
                                                    {u"xhdd"_s, u"drqc"_s},
                                                    {u"hwmc"_s, u"zl"_s}};
    // Columns in the map run a lookup; drqc and qtzcmx have their own editors; any other column
    // does nothing.
    const QString field = m_buffer->config().columns.at(column).field;
    if (lookups.contains(field)) {
        lookupInto(field, lookups.value(field));
    } else if (field == u"drqc"_s) {
        const QDate picked = TBrDateForm::pick(this);
        // An invalid date from the picker leaves the cell as it was.
        if (picked.isValid())
            m_buffer->setValue(row, u"drqc"_s, plat::dateText(picked));
    } else if (field == u"qtzcmx"_s) {
        const std::optional<QList<TripExpense>> items = TFormqtfymx::editExpenses(this, m_buffer->text(row, u"qtzcmx"_s));
        // The editor starts from the cell's stored expense text; an empty result changes nothing.
        if (items) {
            // The item amounts are added and stored beside the text: items of 120 and 35.5 put
            // 155.5 into qtxhje.
            plat::DecimalSum sum;
            for (const TripExpense& item : *items)
                sum.add(item.amount);
            m_buffer->setValue(row, u"qtzcmx"_s, TripExpenseText(*items));
            m_buffer->setValue(row, u"qtxhje"_s, sum.total());
        }
        // The cursor moves to yskje whether the editor was confirmed or not.
        m_grid->goToColumn(m_buffer->config().columnOf(u"yskje"_s));
    }
}

void TFormxzclys::N1Click()
{
    m_grid->appendRow();
}

void TFormxzclys::N2Click()
{
    const int row = m_grid->currentRow();
    // The question comes first; the row is checked afterwards, and a row out of range deletes
    // nothing.
    if (!plat::askYesNo(this, u"您确定要删除你选择的这行记录吗？"_s))
        return;
    if (row < 0 || row >= m_buffer->rowCount())
        return;
    m_buffer->deleteRow(row);
    // A deletion changes the income, so the total is redrawn.
    showTotal();
}

void TFormxzclys::BitBtn5Click()
{
    dbhouse->ReconnectIfServerLost();
    // Fills the hidden plate box from a vehicle lookup and moves on to Edit4 once one is
    // confirmed; a cancelled lookup changes nothing.
    forms::LookupRequest request;
    request.lookup = forms::Lookup::Vehicle;
    VehicleSourceFlag = true;
    request.dataset = dbhouse->qdcty;
    request.text = Edit2->text();
    request.fields = {u"cphm"_s};
    const forms::LookupResult result = forms::runLookup(this, request);
    if (result.confirmed()) {
        Edit2->setText(result.value(u"cphm"_s));
        Edit4->setFocus();
    }
}

void TFormxzclys::Edit4Change()
{
    // The flag stops the handler's own setText calls, which fire textChanged again, from running
    // it a second time.
    if (m_inEdit4Change)
        return;
    m_inEdit4Change = true;
    // Either box empty resets both: clearing Edit4 while Edit5 reads 150 leaves both at "0".
    if (Edit4->text().isEmpty() || Edit5->text().isEmpty()) {
        Edit4->setText(u"0"_s);
        Edit5->setText(u"0"_s);
    }
    m_inEdit4Change = false;
}
