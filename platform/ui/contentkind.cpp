#include "contentkind.h"

#include "fieldtext.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace plat {

namespace {

struct KindLook {
    ContentKind kind;
    const char16_t* sample;
    int decimals;
    bool number;
    bool identifier = false;
};

// Samples are realistic worst cases: wide letters where a field may hold them.
const KindLook looks[] = {
    {ContentKind::Text, u"一二三四五", -1, false},
    {ContentKind::Model, u"重型集装箱半挂车", -1, false},
    {ContentKind::Code, u"ABC12345", -1, false, true},
    {ContentKind::Date, u"2026-12-31", -1, false},
    {ContentKind::Year, u"2026", -1, false},
    {ContentKind::Month, u"12", -1, false},
    {ContentKind::DateTime, u"2026-12-31 23:59:59", -1, false},
    {ContentKind::Plate, u"粤BW2345挂", -1, false, true},
    {ContentKind::Vin, u"LSGWM4187N2000000", -1, false, true},
    {ContentKind::IdNumber, u"44030019901231123X", -1, false, true},
    {ContentKind::CardNumber, u"6222021234567890123", -1, false, true},
    {ContentKind::Phone, u"0755-88889999", -1, false, true},
    {ContentKind::InvoiceCode, u"144031900111", -1, false, true},
    {ContentKind::InvoiceNumber, u"24442000000012345678", -1, false, true},
    {ContentKind::Person, u"欧阳建国", -1, false},
    {ContentKind::Name, u"广州市天河区一二三物流有限公司", -1, false},
    {ContentKind::Address, u"广东省深圳市宝安区一二三四路88号", -1, false},
    {ContentKind::Note, u"一二三四五六七八九十", -1, false},
    // Money: the largest amount a box or an import takes, below zero (moneyText(-MaxAmount)).
    {ContentKind::Money, u"-10000000000.00", MoneyDecimals, true},
    // A tax keeps its seven decimals as far as a float's 15 significant digits reach.
    {ContentKind::Tax, u"-9999999999.99999", MoneyDecimals, true},
    {ContentKind::Litres, u"12345.678", -1, true},
    {ContentKind::Price, u"123456.78", -1, true},
    {ContentKind::Count, u"1234567", -1, true},
};

const KindLook& lookOf(ContentKind kind)
{
    for (const KindLook& l : looks)
        if (l.kind == kind)
            return l;
    return looks[0];
}

const char* const kindProperty = "contentKind";

} // namespace

QString contentSample(ContentKind kind)
{
    return QString::fromUtf16(lookOf(kind).sample);
}

int contentDecimals(ContentKind kind)
{
    return lookOf(kind).decimals;
}

bool contentIsNumber(ContentKind kind)
{
    return lookOf(kind).number;
}

bool contentIsIdentifier(ContentKind kind)
{
    return lookOf(kind).identifier;
}

bool readsAsIdentifier(QStringView text)
{
    // Mostly letters and digits of a code, a digit among them, no space: a plate with its
    // province and its 挂 reads so, a name or a place with a house number does not.
    qsizetype code = 0;
    bool digit = false;
    for (QChar c : text) {
        if (c.isSpace())
            return false;
        const bool ascii = c.unicode() < 0x80;
        digit = digit || (ascii && c.isDigit());
        if (ascii && (c.isLetterOrNumber() || c == u'-' || c == u'/' || c == u'_' || c == u'.'))
            ++code;
    }
    return digit && 3 * code >= 2 * text.size();
}

int contentTextWidth(ContentKind kind, const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(contentSample(kind));
}

QString contentNumberText(ContentKind kind, double value)
{
    QString text;
    decimalsTextView(value, contentDecimals(kind), text);
    return text;
}

void setBoxNumber(QWidget* box, double value)
{
    const QString text = contentNumberText(boxContent(box), value);
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(box))
        label->setText(text);
}

int boxWidthFor(const QWidget* box, ContentKind kind)
{
    const QFontMetrics fm = box->fontMetrics();
    const int text = contentTextWidth(kind, fm);
    // Ask the style for the box's frame and margins around that text, as the box itself does.
    if (const auto* combo = qobject_cast<const QComboBox*>(box)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(text, fm.height()), combo).width();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) {
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        const QMargins tm = edit->textMargins();
        const QMargins cm = edit->contentsMargins();
        // 4: the line edit's own horizontal margin on both sides.
        const int inner = text + tm.left() + tm.right() + cm.left() + cm.right() + 4;
        return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, fm.height()), edit).width();
    }
    return text + 12;
}

void setBoxContent(QWidget* box, ContentKind kind)
{
    box->setProperty(kindProperty, int(kind));
    box->setMinimumWidth(std::max(box->minimumWidth(), boxWidthFor(box, kind)));
}

ContentKind boxContent(const QWidget* box)
{
    const QVariant v = box->property(kindProperty);
    return v.isValid() ? ContentKind(v.toInt()) : ContentKind::Text;
}

bool hasBoxContent(const QWidget* box)
{
    return box->property(kindProperty).isValid();
}

} // namespace plat
