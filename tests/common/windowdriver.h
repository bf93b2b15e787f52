#pragma once
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

// What a test does in a window as the clerk would: the controls by their object names, buttons
// pressed, boxes filled, and the dialogs that the code under test opens with exec() answered.

// The control of the window with that object name; a missing one fails the test (and gives
// nullptr).
template <class Control>
Control* control(const QWidget& window, const QString& name)
{
    auto* found = window.findChild<Control*>(name);
    if (!found)
        ADD_FAILURE() << "no " << Control::staticMetaObject.className() << ' ' << name.toStdString() << " in "
                      << window.metaObject()->className();
    return found;
}

inline QLineEdit* box(const QWidget& window, const QString& name)
{
    return control<QLineEdit>(window, name);
}

inline QPushButton* button(const QWidget& window, const QString& name)
{
    return control<QPushButton>(window, name);
}

inline void press(const QWidget& window, const QString& name)
{
    if (QPushButton* b = button(window, name))
        b->click();
}

// Types each text into the box of that name, replacing what it held: {{"Edit1", "text"}, ...}.
template <class Boxes = QList<std::pair<QString, QString>>>
void fill(const QWidget& window, const Boxes& boxes)
{
    for (const auto& [name, text] : boxes)
        if (QLineEdit* b = box(window, name))
            b->setText(text);
}

// Whether the dialog must come up while the watch lives.
enum class Shows { Surely, Perhaps };

// Watches for the next modal dialog of class Dialog that the code under test opens with exec(),
// from the first pass of its message loop on, for as long as the watch lives; act runs on it
// once. A dialog that act leaves open is closed, so that a failed check never leaves the test
// waiting. A watch that ends without seeing its dialog fails the test unless it Perhaps shows.
class [[nodiscard]] DialogWatch {
public:
    template <class Dialog>
    static DialogWatch on(std::function<void(Dialog*)> act, Shows shows)
    {
        DialogWatch watch(shows);
        watch.m_className = Dialog::staticMetaObject.className();
        QTimer* timer = watch.m_timer.get();
        const std::shared_ptr<int> acted = watch.m_acted;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, acted, act] {
            timer->setInterval(10); // the first look is as soon as the loop runs
            QPointer<Dialog> dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            ++*acted;
            act(dialog.data());
            if (!dialog || !dialog->isVisible())
                return;
            if (auto* d = qobject_cast<QDialog*>(dialog.data()))
                d->done(QDialog::Rejected);
            else
                dialog->close();
        });
        timer->start(0);
        return watch;
    }
    DialogWatch(DialogWatch&&) = default;
    ~DialogWatch()
    {
        if (m_timer && m_shows == Shows::Surely && *m_acted == 0)
            ADD_FAILURE() << "no " << m_className << " came up";
    }
    // How many times the dialog came up: 0 or 1.
    int shown() const { return *m_acted; }

private:
    explicit DialogWatch(Shows shows) : m_shows(shows), m_timer(std::make_unique<QTimer>()) {}
    Shows m_shows;
    const char* m_className = "";
    std::unique_ptr<QTimer> m_timer;
    std::shared_ptr<int> m_acted = std::make_shared<int>(0);
};

// Acts on the next modal dialog of class Dialog (see DialogWatch); keep the watch for as long as
// the dialog may take to come.
template <class Dialog = QDialog, class Act>
DialogWatch whenShown(Act act, Shows shows = Shows::Surely)
{
    return DialogWatch::on<Dialog>(std::function<void(Dialog*)>(std::move(act)), shows);
}
