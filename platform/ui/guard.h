#pragma once
#include "dbcause.h"
#include "dberror.h"
#include "messages.h"

#include <exception>
#include <utility>

class QWidget;

namespace plat {

// Every handler that reaches the data layer runs inside this guard: a database error becomes
// an error box with its cause (the driver's text in its details, and in the support log) and
// ends the handler; nothing is thrown across the event loop.
template <typename F>
void guarded(QWidget* parent, F&& handler)
{
    try {
        std::forward<F>(handler)();
    } catch (const ProgramEnding&) {
    } catch (const UserError& e) {
        showInfo(parent, e.text());
    } catch (const DbError& e) {
        reportFailure(parent, e);
    } catch (const std::exception& e) {
        showError(parent, QString::fromUtf8(e.what()));
    }
}

// A slot wrapped in the guard, for connect().
template <typename F>
auto guard(QWidget* parent, F handler)
{
    return [parent, handler = std::move(handler)](auto&&...) { guarded(parent, handler); };
}

} // namespace plat
