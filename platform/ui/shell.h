#pragma once
#include <QString>
#include <QUrl>

#include <functional>

namespace plat {

// Opens a file, folder or link with the desktop's default application. No command line is
// ever built. False (and nothing shown) when nothing can open it.
bool openWithDesktop(const QUrl& target);
bool openLocalPath(const QString& path);
// Tests see what would have been opened instead of starting applications.
void setDesktopOpener(std::function<bool(const QUrl&)> opener);

} // namespace plat
