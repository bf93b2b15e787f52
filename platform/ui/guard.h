#pragma once
#include "dbcause.h"
#include "dberror.h"
#include "messages.h"

#include <QApplication>

#include <exception>
#include <type_traits>
#include <utility>

class QWidget;

namespace plat {

// What a refusal means for the clerk: the box whose text cannot be stored is named and gets the
// cursor when the window shows one ("“车牌号”：文字中含有控制字符…"), else the refusal is
// told as it stands. Defined in boxrefusal.cpp.
void tellRefusal(QWidget* parent, const UserError& e);

// Every handler that reaches the data layer runs inside this guard: a database error becomes
// an error box with its cause (the driver's text in its details, and in the support log) and
// ends the handler; nothing is thrown across the event loop. A slot guards its body:
//     connect(button, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { save(); }); });
template <typename F>
void guarded(QWidget* parent, F&& handler)
{
    try {
        std::forward<F>(handler)();
    } catch (const ProgramEnding&) {
    } catch (const UserError& e) {
        tellRefusal(parent, e);
    } catch (const DbError& e) {
        reportFailure(parent, e);
    } catch (const std::exception& e) {
        showError(parent, QString::fromUtf8(e.what()));
    }
}

// The same guard as a slot: the handler gets the signal's arguments when it takes them.
//     connect(button, &QPushButton::clicked, this, plat::guard(this, [this] { save(); }));
template <typename F>
auto guard(QWidget* parent, F handler)
{
    return [parent, handler = std::move(handler)](auto&&... args) mutable {
        guarded(parent, [&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}

// The program's application object: an exception that a handler let through anyway is shown as
// the guard would show it and the program goes on; it never ends the program.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace plat
