/*
 * Resolves the program file path from an override when one is set, and otherwise from
 * QCoreApplication. programDir takes its folder from that same path, so setting an override moves
 * both.
 */
#include "apppaths.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace plat {
namespace {
QString& overridePath()
{
    static QString path;
    return path;
}
} // namespace

QString programFilePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QCoreApplication::applicationFilePath();
}

QString programDir()
{
    return QFileInfo(programFilePath()).absolutePath();
}

void setProgramFilePath(const QString& path)
{
    overridePath() = path;
}

} // namespace plat
