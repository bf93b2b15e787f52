#include "passwordrules.h"

#include "passwordhash.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace admin {

bool isIntegerText(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    return integer.match(text).hasMatch();
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    if (plat::isPasswordHash(stored))
        return plat::verifyPassword(stored, typed);
    return stored == typed;
}

namespace {

// Eats every typed character but "-", "." and the digits; keys without text (Backspace, Esc,
// the arrows) pass. Where the character goes and what the box holds do not matter.
class NumericKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        for (const QChar c : text)
            if (!(c == u'-' || c == u'.' || (c >= u'0' && c <= u'9')))
                return true;
        return false;
    }
};

} // namespace

void filterNumericKeys(QLineEdit* box)
{
    // Input methods deliver their text without key presses: they stay off here.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->installEventFilter(new NumericKeyFilter(box));
}

void makePasswordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

} // namespace admin
