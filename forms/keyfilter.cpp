/*
 * Keeps a line edit to the characters of a decimal or signed number. Each installer switches off
 * the box's input method and hangs a KeyFilter on it, whose event filter checks the text of every
 * key press against one of the two per-character filters. A press is swallowed as soon as any
 * printable character in its text is refused; other events and keys without text pass untouched.
 */
#include "keyfilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

QChar FilterDecimalKey(QChar key)
{
    const char16_t c = key.unicode();
    if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'\b')
        return key;
    return QChar();
}

QChar FilterNumericKey(QChar key)
{
    const char16_t c = key.unicode();
    if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'\b' || c == u'\x1b')
        return key;
    return QChar();
}

namespace {

// Keys without text (arrows, Delete) and control characters (Backspace, Esc, Ctrl+C and the
// other shortcuts) pass: the filters judge only printable characters typed into the box.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, QChar (*filter)(QChar)) : QObject(parent), m_filter(filter) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.isEmpty())
            return false;
        for (const QChar c : text) {
            // Typing "a" gives text "a", for which FilterDecimalKey returns the null QChar, so the
            // press is eaten; "5" comes back unchanged and passes.
            if (c.isPrint() && m_filter(c).isNull())
                return true;
        }
        return false;
    }

private:
    QChar (*m_filter)(QChar);
};

void install(QLineEdit* box, QChar (*filter)(QChar))
{
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The filter is parented to the box, so it is destroyed with it.
    box->installEventFilter(new KeyFilter(box, filter));
}

} // namespace

void installDecimalKeyFilter(QLineEdit* box)
{
    install(box, FilterDecimalKey);
}

void installNumericKeyFilter(QLineEdit* box)
{
    install(box, FilterNumericKey);
}
