/*
 * Each check reads a box's text through boxText, which gives an empty text for anything but a line
 * edit or a combo box, so other widgets fail requireText. On failure a check goes through refuse,
 * which shows the message over the box's window, gives the box the focus and returns nothing.
 * requireStorableText checks the whole window at once.
 */
#include "checks.h"

#include "boxrefusal.h"
#include "fieldtext.h"
#include "messages.h"
#include "valuecheck.h"

#include <QComboBox>
#include <QLineEdit>

namespace forms {

QString boxText(const QWidget* box)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(box))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(box))
        return c->currentText();
    return {};
}

std::nullopt_t refuse(QWidget* box, const QString& message, const QString& caption)
{
    plat::showInfo(box->window(), message, caption);
    box->setFocus();
    return std::nullopt;
}

std::optional<QString> requireText(QWidget* box, const QString& message, const QString& caption)
{
    const QString text = boxText(box);
    if (text.isEmpty())
        return refuse(box, message, caption);
    return text;
}

std::optional<QDate> requireDate(QWidget* box, const QString& message)
{
    if (const std::optional<QDate> day = plat::parseDate(boxText(box)))
        return day;
    return refuse(box, message);
}

std::optional<double> requireNumber(QWidget* box, const QString& message)
{
    // Numbers typed here are amounts and quantities: beyond ten billion they are a slip (or a
    // pasted "1e308") that would overflow the sums they join.
    const QString text = boxText(box);
    if (const std::optional<double> number = plat::parseAmount(text))
        return number;
    // amountRefusal gives back the message itself when the text is simply not a number; any other
    // reason is shown through plat::refuseBox.
    const QString why = plat::amountRefusal(text, message);
    if (why == message)
        return refuse(box, message);
    plat::refuseBox(box, why);
    return std::nullopt;
}

bool requireStorableText(QWidget* window)
{
    QString why;
    QWidget* box = plat::firstUnstorableBox(window, &why);
    if (box)
        plat::refuseBox(box, why);
    return !box;
}

} // namespace forms
