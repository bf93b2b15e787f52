#include "errorlog.h"

#include "apppaths.h"
#include "clock.h"
#include "gbk.h"

#include <QFile>
#include <QLocale>

namespace plat {

QString errorLogPath()
{
    return programDir() + QStringLiteral("/qcfleet.log");
}

void logFailure(const QString& action, const QString& driverText)
{
    QFile file(errorLogPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // One line per failure, whatever line breaks the texts hold.
    const QString line = QLocale::c().toString(now(), QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\t')
                         + action.simplified() + QLatin1Char('\t') + driverText.simplified() + QStringLiteral("\r\n");
    file.write(toGbk(line));
}

} // namespace plat
