#pragma once
#include "dbcause.h"
#include "dberror.h"
#include "messages.h"

#include <QApplication>

#include <exception>
#include <functional>
#include <tuple>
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

namespace detail {
template <typename F, typename Tuple, std::size_t... I>
constexpr bool takesLeading(std::index_sequence<I...>)
{
    return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// Calls the handler with as many of the signal's leading arguments as it takes, as Qt does.
template <std::size_t N, typename F, typename Tuple>
void callWithLeading(F& handler, Tuple& args)
{
    if constexpr (takesLeading<F, Tuple>(std::make_index_sequence<N>{}))
        [&]<std::size_t... I>(std::index_sequence<I...>) { handler(std::get<I>(args)...); }(std::make_index_sequence<N>{});
    else if constexpr (N > 0)
        callWithLeading<N - 1>(handler, args);
    else
        static_assert(N > 0, "the handler takes none of the signal's arguments");
}
} // namespace detail

// The same guard as a slot: the handler gets the signal's arguments that it takes.
//     connect(button, &QPushButton::clicked, this, plat::guard(this, [this] { save(); }));
template <typename F>
auto guard(QWidget* parent, F handler)
{
    return [parent, handler = std::move(handler)](const auto&... args) mutable {
        guarded(parent, [&] {
            auto all = std::tie(args...);
            detail::callWithLeading<sizeof...(args)>(handler, all);
        });
    };
}

// The same for a handler that is a method of the window.
//     connect(button, &QPushButton::clicked, this, plat::guard(this, &TFormcwlsdz::BitBtn10Click));
template <typename W, typename M>
    requires std::is_member_function_pointer_v<M>
auto guard(W* window, M method)
{
    return guard(window, [window, method](auto&&... args)
                             -> decltype(std::invoke(method, window, std::forward<decltype(args)>(args)...)) {
        return std::invoke(method, window, std::forward<decltype(args)>(args)...);
    });
}

// The program's application object: an exception that a handler let through anyway is shown as
// the guard would show it and the program goes on; it never ends the program.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace plat
