#pragma once
// Files the program writes, read back by LibreOffice where it is installed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

// The cells of a file as LibreOffice Calc reads it with the import filter given ("HTML
// (StarCalc)", or "Text - txt - csv (StarCalc):9,34,85" for tab-separated GB18030), written
// out as UTF-8 CSV without carriage returns; a null text when LibreOffice could not read it.
// The work is done in scratch (its own profile and output folder).
inline QString libreOfficeCsv(const QString& file, const QString& importFilter, const QString& scratch)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    const QString out = QDir(scratch).filePath(QStringLiteral("out"));
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + QDir(scratch).filePath(QStringLiteral("profile")),
                      QStringLiteral("--headless"), QStringLiteral("--infilter=") + importFilter, QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"), out, file});
    if (!p.waitForFinished(300000))
        return QString();
    QFile csv(QDir(out).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(csv.readAll()).remove(QLatin1Char('\r'));
    csv.close();
    csv.remove();
    return text;
}

inline bool libreOfficeInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}
