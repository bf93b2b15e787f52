/*
 * Adds a ">>>" button, a child of the box, to a line box. A helper parented to the box watches the
 * box's focus-in and resize events to keep the button at the box's right edge, centred vertically.
 * It shows the button on focus-in and hides it when the focus leaves the box for anything other
 * than the button, or after a click has run the action. The helper is parented to the box, so it
 * lives and dies with the box.
 */
#include "boxbutton.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace md {

namespace {

class BoxButton : public QObject {
public:
    BoxButton(QLineEdit* box, const QString& name, std::function<void()> action)
        : QObject(box), m_box(box), m_action(std::move(action))
    {
        m_button = new QPushButton(QStringLiteral(">>>"), box);
        m_button->setObjectName(name);
        // A click takes the focus, so leaving the box for the button keeps it shown.
        m_button->setFocusPolicy(Qt::StrongFocus);
        m_button->setAutoDefault(false);
        m_button->setCursor(Qt::ArrowCursor);
        m_button->resize(21, 20);
        m_button->hide();
        box->installEventFilter(this);
        // focusChanged fires for every focus move in the application; only moves away from this
        // box are acted on.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (old == m_box && now != m_button)
                m_button->hide();
        });
        connect(m_button, &QPushButton::clicked, this, [this] {
            // The action may delete the box and, with it, this helper and the button; the guard
            // keeps the button from being touched afterwards.
            const QPointer<BoxButton> alive(this);
            m_action();
            if (alive)
                m_button->hide();
        });
    }

    QPushButton* button() const { return m_button; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::Resize) {
            // Resize events are handled too, so the button follows the right edge when the box
            // changes width.
            m_button->move(m_box->width() - m_button->width(), (m_box->height() - m_button->height()) / 2);
            if (event->type() == QEvent::FocusIn) {
                m_button->show();
                m_button->raise();
            }
        }
        // Returning false lets the box still handle its own focus and resize events.
        return false;
    }

private:
    QLineEdit* m_box;
    QPushButton* m_button;
    std::function<void()> m_action;
};

} // namespace

QPushButton* attachBoxButton(QLineEdit* box, const QString& buttonName, std::function<void()> action)
{
    return (new BoxButton(box, buttonName, std::move(action)))->button();
}

} // namespace md
