/*
 * Adds a ">>>" button inside the right edge of a line edit; the button opens the date picker and
 * writes the picked date into the box. The helper object is a child of the box, so it and its
 * button go away with the box. An event filter on the box places and shows the button on focus and
 * resize. The application-wide focus signal hides the button once the focus has left both the box
 * and the button.
 */
#include "datebutton.h"

#include "fieldtext.h"
#include "pickdate.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

class DateButton : public QObject {
public:
    DateButton(QLineEdit* box, const QString& name, std::function<void()> afterPick)
        : QObject(box), m_box(box), m_afterPick(std::move(afterPick))
    {
        m_button = new QPushButton(QStringLiteral(">>>"), box);
        m_button->setObjectName(name);
        m_button->setFocusPolicy(Qt::StrongFocus); // a click takes the focus, so leaving the box keeps it
        m_button->setAutoDefault(false);
        m_button->setCursor(Qt::ArrowCursor);
        m_button->resize(21, 20);
        m_button->hide();
        place();
        box->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &DateButton::focusMoved);
        connect(m_button, &QPushButton::clicked, this, &DateButton::pick);
    }

    QPushButton* button() const { return m_button; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            place();
            m_button->show();
            m_button->raise();
        } else if (event->type() == QEvent::Resize) {
            place();
        }
        // Returns false so that the box still handles its own focus and resize events.
        return false;
    }

private:
    void place()
    {
        // Places the button at the right edge, centred vertically: in a 120 by 24 box, the 21 by
        // 20 button sits at (99, 2).
        m_button->move(m_box->width() - m_button->width(), (m_box->height() - m_button->height()) / 2);
    }

    // The button shows while the box or the button itself has the focus; the picker it opens
    // does not count as leaving.
    void focusMoved(QWidget* old, QWidget* now)
    {
        if (!m_picking && (old == m_box || old == m_button) && now != m_box && now != m_button)
            m_button->hide();
    }

    void pick()
    {
        // The picker may run its own event loop, and during it the box, and this child object with
        // it, can be deleted. The guard stops any use of members after that.
        const QPointer<DateButton> alive(this);
        m_picking = true;
        const QDate date = TBrDateForm::pick(m_box->window());
        if (!alive)
            return;
        m_picking = false;
        if (date.isValid())
            m_box->setText(plat::dateText(date));
        m_button->hide();
        // afterPick runs only when a date was chosen, and only after the box holds the date's
        // text.
        if (date.isValid() && m_afterPick)
            m_afterPick();
    }

    QLineEdit* m_box;
    QPushButton* m_button;
    bool m_picking = false;
    std::function<void()> m_afterPick;
};

} // namespace

QPushButton* attachDatePicker(QLineEdit* box, const QString& buttonName, std::function<void()> afterPick)
{
    // The box owns the helper object; the caller gets only the button.
    return (new DateButton(box, buttonName, std::move(afterPick)))->button();
}
