#include "pickdate.h"

#include "clock.h"
#include "guard.h"
#include "pushbutton.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* partBox(QWidget* parent, const char* name, int lo, int hi)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(lo, hi);
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

TBrDateForm::TBrDateForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("BrDateForm"));
    setWindowTitle(QStringLiteral("选择日期"));

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setSelectedDate(plat::today());

    nf = partBox(this, "nf", 1, 9999);
    yf = partBox(this, "yf", 1, 12);
    rq = partBox(this, "rq", 1, 31);
    PrevMonthBtn = plat::pushButton(this, QStringLiteral("PrevMonthBtn"), QStringLiteral("上月&S"));
    NextMonthBtn = plat::pushButton(this, QStringLiteral("NextMonthBtn"), QStringLiteral("下月&X"));
    prioryear = plat::pushButton(this, QStringLiteral("prioryear"), QStringLiteral("上年&P"));
    nextyear = plat::pushButton(this, QStringLiteral("nextyear"), QStringLiteral("下年&N"));
    OKBtn = plat::pushButton(this, QStringLiteral("OKBtn"), QStringLiteral("确定&Y"));
    OKBtn->setDefault(true);
    cancelBtn = plat::pushButton(this, QStringLiteral("cancelBtn"), QStringLiteral("关闭&C "));

    auto* parts = new QHBoxLayout;
    parts->addWidget(nf);
    parts->addWidget(new QLabel(QStringLiteral("年"), this));
    parts->addWidget(yf);
    parts->addWidget(new QLabel(QStringLiteral("月"), this));
    parts->addWidget(rq);
    parts->addWidget(new QLabel(QStringLiteral("日"), this));
    parts->addStretch();

    auto* moves = new QHBoxLayout;
    moves->addWidget(prioryear);
    moves->addWidget(PrevMonthBtn);
    moves->addWidget(NextMonthBtn);
    moves->addWidget(nextyear);

    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(OKBtn);
    closing->addWidget(cancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(parts);
    layout->addWidget(Calendar);
    layout->addLayout(moves);
    layout->addLayout(closing);

    connect(Calendar, &QCalendarWidget::selectionChanged, this, plat::guard(this, &TBrDateForm::showParts));
    // Enter or a double click on a day chooses it.
    connect(Calendar, &QCalendarWidget::activated, this, plat::guard(this, [this] { OKBtn->click(); }));
    connect(PrevMonthBtn, &QPushButton::clicked, this, plat::guard(this, [this] { moveTo(Calendar->selectedDate().addMonths(-1)); }));
    connect(NextMonthBtn, &QPushButton::clicked, this, plat::guard(this, [this] { moveTo(Calendar->selectedDate().addMonths(1)); }));
    // From 29 February a year away lands on 28 February.
    connect(prioryear, &QPushButton::clicked, this, plat::guard(this, [this] { moveTo(Calendar->selectedDate().addYears(-1)); }));
    connect(nextyear, &QPushButton::clicked, this, plat::guard(this, [this] { moveTo(Calendar->selectedDate().addYears(1)); }));
    connect(OKBtn, &QPushButton::clicked, this, plat::guard(this, [this] {
        SelectedDate = Calendar->selectedDate();
        accept();
    }));
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    showParts();
}

QDate TBrDateForm::pick(QWidget* owner)
{
    TBrDateForm form(owner);
    return form.exec() == QDialog::Accepted ? form.SelectedDate : QDate();
}

void TBrDateForm::moveTo(const QDate& date)
{
    if (date.isValid())
        Calendar->setSelectedDate(date);
}

void TBrDateForm::showParts()
{
    const QDate d = Calendar->selectedDate();
    nf->setValue(d.year());
    yf->setValue(d.month());
    rq->setValue(d.day());
}

void TBrDateForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Calendar->setFocus();
    showParts();
}

// Enter presses the focused button, and chooses OK anywhere else.
void TBrDateForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused ? focused : OKBtn;
        target->setFocus();
        target->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
