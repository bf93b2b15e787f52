/*
 * Sends URLs and local paths to the desktop, or to the function given to setDesktopOpener while
 * one is set.
 */
#include "shell.h"

#include <QDesktopServices>

namespace plat {
namespace {
std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> f;
    return f;
}
} // namespace

bool openWithDesktop(const QUrl& target)
{
    // An empty function, as before any is set, leaves opening to the desktop.
    if (opener())
        return opener()(target);
    return QDesktopServices::openUrl(target);
}

bool openLocalPath(const QString& path)
{
    return openWithDesktop(QUrl::fromLocalFile(path));
}

void setDesktopOpener(std::function<bool(const QUrl&)> f)
{
    opener() = std::move(f);
}

} // namespace plat
