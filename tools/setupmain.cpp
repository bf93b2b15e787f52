// qcfleet-setup: creates, checks, upgrades and moves the databases of the system.
//
//   qcfleet-setup [--settings FILE] [--server HOST] [--local-only | --server-only]
//                 [--if-missing | --overwrite [--drop-confirmed NAME] | --upgrade]
//   qcfleet-setup --reset-password CODE        (the new password is read from the input, twice)
//   qcfleet-setup --copy-embedded FILE         (into the server database of the settings)
//   qcfleet-setup --check FILE                 (an embedded database file, a backup say)
//   qcfleet-setup --embedded-file              (prints the embedded database file the settings
//                                               name; exit status 2 when they name a server,
//                                               1 for every failure)
//
// The server database is the one the program's settings file names (the embedded SQLite file
// beside the program by default, or a PostgreSQL database); the local database is the file
// dat/tqvdemo.db beside this program. The settings file is only read.
#include "dbsetup.h"
#include "dbware.h"
#include "global.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

void say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

bool refuse(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return false;
}

QString readLine()
{
    static QTextStream in(stdin); // one stream: a second one would miss what the first read ahead
    return in.readLine().trimmed();
}

// Asks for a password. Typed at a terminal it is not shown: the echo is off before the
// question appears, so nothing typed after it is ever shown.
QString readSecretLine(const QString& prompt)
{
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::printf("%s", qPrintable(prompt));
    std::fflush(stdout);
    const QString line = readLine();
    if (terminal)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return line;
}

struct Target {
    bool server = false;
    plat::ConnectionParams params; // SQLite: params.file
    QString name;                  // as the administrator knows it
    QString settingsFile;
    bool shared() const { return params.backend == plat::Backend::Postgres; }
};

// What an administrator checks first when the server refuses the set-up program, in front of
// the driver's own text: the settings key or option that names what the server did not take.
QString serverFailure(const Target& t, const QString& driverText)
{
    if (!t.shared())
        return driverText;
    const QString lower = driverText.toLower();
    const QString file = t.settingsFile;
    QString cause;
    if (lower.contains(QLatin1String("no pg_hba.conf entry")) || (lower.contains(QLatin1String("database \"")) && lower.contains(QLatin1String("does not exist"))))
        cause = QStringLiteral("服务器不让连接数据库 %1：先检查设置文件 %2 的 server_db（数据库名）是否写对；写对了，再检查 server_user 和服务器的 pg_hba.conf。")
                    .arg(t.params.database, file);
    else if (lower.contains(QLatin1String("password authentication failed")) || lower.contains(QLatin1String("no password supplied")) ||
             (lower.contains(QLatin1String("role \"")) && lower.contains(QLatin1String("does not exist"))))
        cause = QStringLiteral("服务器不接受用户 %1 的登录：请检查设置文件 %2 的 server_user 和 server_password。").arg(t.params.user, file);
    else if (lower.contains(QLatin1String("could not translate host name")))
        cause = QStringLiteral("找不到服务器 %1：请检查 --server 或设置文件 %2 的 server_name。").arg(t.params.host, file);
    else if (lower.contains(QLatin1String("connection refused")) || lower.contains(QLatin1String("timeout expired")) ||
             lower.contains(QLatin1String("could not connect")) || lower.contains(QLatin1String("is the server running")))
        cause = QStringLiteral("连接不上服务器 %1 的端口 %2：服务器没有启动、防火墙挡住，或设置文件 %3 的 server_port 不对。")
                    .arg(t.params.host)
                    .arg(t.params.port)
                    .arg(file);
    else if (lower.contains(QLatin1String("permission denied")) || lower.contains(QLatin1String("must be owner")))
        cause = QStringLiteral("用户 %1 没有这一步的权限：建表、升级和搬数据要用建库角色（设置文件 %2 的 server_user，例如 qcfleet_setup）。")
                    .arg(t.params.user, file);
    else
        return driverText;
    return cause + QStringLiteral("\n服务器的原话：") + driverText;
}

// The arguments as a shell reads them back: single quotes around any that need them.
QString shellWords(const QStringList& arguments)
{
    QStringList words;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    for (const QString& a : arguments)
        words << (plain.match(a).hasMatch() ? a : QLatin1Char('\'') + QString(a).replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\''));
    return words.join(QLatin1Char(' '));
}

// The files this program writes beside it (the databases in dat/) belong to the folder's
// owner: made by another account (root's sudo, say), the owner's program could not open them.
// Empty when the account is the owner; otherwise the refusal, with the command to run instead.
QString ownerRefusal(const QString& folder, const QStringList& arguments)
{
    struct stat st{};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid == ::geteuid())
        return {};
    auto accountName = [](uid_t uid) {
        const passwd* pw = ::getpwuid(uid);
        return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
    };
    const QString owner = accountName(st.st_uid);
    return QStringLiteral("程序文件夹 %1 属于账户 %2，现在运行的是账户 %3：这样写出的数据库文件 %2 打不开。什么也没有改。请用文件夹的所有者运行：\n  sudo -u %2 %4")
        .arg(folder, owner, accountName(::geteuid()), shellWords(arguments));
}

QString stateText(const dbsetup::Found& found)
{
    switch (found.inspection.state) {
    case schema::State::Empty: return QStringLiteral("还没有表");
    case schema::State::Incomplete: return QStringLiteral("不完整（上次建库没有做完）");
    case schema::State::Older:
        return QStringLiteral("是旧版本 %1（本程序需要 %2）：请运行 qcfleet-setup --upgrade 升级")
            .arg(found.inspection.version)
            .arg(schema::kCurrentVersion);
    case schema::State::Newer:
        return QStringLiteral("的版本 %1 比本程序新：请先安装新版程序").arg(found.inspection.version);
    case schema::State::Current: return QStringLiteral("完整");
    }
    return {};
}

bool build(const Target& t, bool overwrite, QString* error)
{
    return t.server ? dbsetup::createServerDatabase(t.params, overwrite, error)
                    : dbsetup::createLocalDatabase(t.params.file, overwrite, error);
}

// What run.sh does at every start: create a missing embedded file, rebuild one that an
// interrupted set-up left without data, keep a complete one; never write to a server.
bool ensure(const Target& t)
{
    const dbsetup::Found found = t.server ? dbsetup::inspectServerDatabase(t.params) : dbsetup::inspectLocalDatabase(t.params.file);
    if (!found.error.isEmpty())
        return refuse(QStringLiteral("%1：无法连接服务器：%2").arg(t.name, serverFailure(t, found.error)));
    if (!found.exists && t.shared())
        return refuse(QStringLiteral("服务器上没有数据库 %1。请检查设置文件 %2 的 [Judge] 段里的 server_db；"
                                     "共享数据库只由管理员用 qcfleet-setup --server-only 建立。")
                          .arg(t.params.database, t.settingsFile));
    if (found.exists && !found.openError.isEmpty())
        return refuse(QStringLiteral("%1 无法打开：%2").arg(t.name, found.openError));
    if (found.exists && !found.pinyin)
        return refuse(QStringLiteral("%1 的排序规则不是拼音顺序：请按管理说明用 ICU 区域 zh 建库后恢复数据。").arg(t.name));
    if (found.exists && found.inspection.state == schema::State::Current) {
        say(QStringLiteral("已保留 %1").arg(t.name));
        return true;
    }
    if (found.exists && !found.rebuildable()) {
        const QString more = found.inspection.state == schema::State::Incomplete
                                 ? QStringLiteral("，而且已有数据，未改动：请从备份恢复，或确认无用后用 --overwrite 重建")
                                 : QString();
        return refuse(QStringLiteral("%1 %2%3").arg(t.name, stateText(found), more));
    }
    if (t.shared())
        return refuse(QStringLiteral("%1 %2：请由管理员运行 qcfleet-setup --server-only 建表。").arg(t.name, stateText(found)));
    QString error;
    if (!build(t, false, &error))
        return refuse(QStringLiteral("%1：%2").arg(t.name, error));
    say(found.exists ? QStringLiteral("%1 %2，已重建").arg(t.name, stateText(found)) : QStringLiteral("已建立 %1").arg(t.name));
    return true;
}

// Replacing a shared database disconnects nobody but loses everyone's data: its name must be
// typed, or given on the command line when there is no terminal.
bool confirmDrop(const Target& t, const QString& confirmed)
{
    if (!confirmed.isEmpty())
        return confirmed == t.params.database || refuse(QStringLiteral("--drop-confirmed 的名字与数据库 %1 不符").arg(t.params.database));
    if (!::isatty(STDIN_FILENO))
        return refuse(QStringLiteral("重建共享数据库 %1 会删掉其中的全部数据；没有终端可以确认：请加 --drop-confirmed %1").arg(t.params.database));
    std::printf("%s", qPrintable(QStringLiteral("将删除服务器上数据库 %1 的全部数据并重建。请输入数据库名确认：").arg(t.params.database)));
    std::fflush(stdout);
    return readLine() == t.params.database || refuse(QStringLiteral("名字不符，未改动"));
}

bool create(const Target& t, bool overwrite, const QString& confirmed)
{
    if (overwrite && t.shared()) {
        const dbsetup::Found found = dbsetup::inspectServerDatabase(t.params);
        if (found.exists && !found.inspection.tables.isEmpty() && !confirmDrop(t, confirmed))
            return false;
    }
    QString error;
    if (!build(t, overwrite, &error))
        return refuse(error.contains(t.name) || error.contains(t.params.database) ? serverFailure(t, error)
                                                                                  : QStringLiteral("%1：%2").arg(t.name, serverFailure(t, error)));
    say(QStringLiteral("已建立 %1").arg(t.name));
    return true;
}

bool upgrade(const Target& t)
{
    QString error;
    int from = 0;
    const bool ok = t.server ? dbsetup::upgradeServerDatabase(t.params, &error, &from)
                             : dbsetup::upgradeLocalDatabase(t.params.file, &error, &from);
    if (!ok) {
        const bool full = error.contains(QLatin1String("disk is full")) || error.contains(QLatin1String("No space left"));
        return refuse(QStringLiteral("%1：%2%3").arg(t.name, full ? QStringLiteral("磁盘空间不足，") : QString(),
                                                    serverFailure(t, error)));
    }
    if (from == schema::kCurrentVersion)
        say(QStringLiteral("%1 已是版本 %2，无需升级").arg(t.name).arg(schema::kCurrentVersion));
    else
        say(QStringLiteral("%1 已从版本 %2 升级到版本 %3").arg(t.name).arg(from).arg(schema::kCurrentVersion));
    return true;
}

// An upgrade of the folder's embedded file failed after the local database was upgraded (a full
// disk, say): the company's data is untouched and still of the earlier version. The rebuild
// writes a new file as large as the old one beside it.
void sayHalfUpgraded(const Target& company, const Target& local)
{
    const QFileInfo file(company.params.file);
    const qint64 bytes = file.size() + QFileInfo(company.params.file + QLatin1String("-wal")).size();
    const qint64 megabytes = (bytes + 1024 * 1024 - 1) / (1024 * 1024) + 1;
    refuse(QStringLiteral("本地数据库 %1 已升级到版本 %2，公司的数据库 %3 却没有升级（原因见上）：它的数据没有改动，仍是旧版本，"
                          "程序要等它升级后才能登录。升级要在它旁边另写一个同样大小的新文件：请在 %4 所在的磁盘上腾出至少 %5 MB，"
                          "再运行一次 qcfleet-setup --upgrade（本地数据库已是新版本，不会再动它）。")
               .arg(local.name)
               .arg(schema::kCurrentVersion)
               .arg(company.name, file.absolutePath())
               .arg(megabytes));
}

// The status --embedded-file ends with when the settings name a server: the backup scripts
// tell it from every failure (an unreadable settings file, a set-up program that does not
// know the option).
constexpr int kDataOnServer = 2;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates, checks, upgrades and moves the databases of the system."));
    parser.addHelpOption();
    QCommandLineOption overwrite(QStringLiteral("overwrite"), QStringLiteral("Replace existing databases with empty ones."));
    QCommandLineOption dropConfirmed(QStringLiteral("drop-confirmed"), QStringLiteral("With --overwrite on a server: the database's name, typed."), QStringLiteral("name"));
    QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("Settings file of the program."),
                                QStringLiteral("file"), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qcfleet.ini")));
    QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Server computer (PostgreSQL)."), QStringLiteral("host"));
    QCommandLineOption localOnly(QStringLiteral("local-only"), QStringLiteral("Only the local database."));
    QCommandLineOption serverOnly(QStringLiteral("server-only"), QStringLiteral("Only the server database."));
    QCommandLineOption ifMissing(QStringLiteral("if-missing"), QStringLiteral("Check; create only a missing or unfinished embedded database."));
    QCommandLineOption upgradeOption(QStringLiteral("upgrade"), QStringLiteral("Upgrade databases of an earlier version."));
    QCommandLineOption resetPassword(QStringLiteral("reset-password"), QStringLiteral("Give an operator a new password, read from the input."), QStringLiteral("code"));
    QCommandLineOption copyEmbedded(QStringLiteral("copy-embedded"), QStringLiteral("Copy an embedded server database into the server database."), QStringLiteral("file"));
    QCommandLineOption check(QStringLiteral("check"), QStringLiteral("Check an embedded server database file."), QStringLiteral("file"));
    QCommandLineOption embeddedFile(QStringLiteral("embedded-file"), QStringLiteral("Print the embedded server database file of the settings."));
    parser.addOptions({check, embeddedFile, overwrite, dropConfirmed, settings, server, localOnly, serverOnly, ifMissing, upgradeOption, resetPassword, copyEmbedded});
    parser.process(app);

    if (parser.isSet(check)) {
        QString error;
        int version = 0;
        if (!dbsetup::checkServerFile(parser.value(check), &error, &version))
            return refuse(QStringLiteral("%1：%2").arg(parser.value(check), error)) ? 0 : 1;
        say(version == schema::kCurrentVersion
                ? QStringLiteral("完好：%1（版本 %2）").arg(parser.value(check)).arg(version)
                : QStringLiteral("完好：%1（版本 %2，本程序是版本 %3：旧版程序可直接使用，本程序要先 qcfleet-setup --upgrade）")
                      .arg(parser.value(check))
                      .arg(version)
                      .arg(schema::kCurrentVersion));
        return 0;
    }
    TGlobal settingsFile(parser.value(settings), TGlobal::Access::ReadOnly);
    if (!settingsFile.loadError().isEmpty())
        return refuse(settingsFile.loadError()) ? 0 : 1;
    GlobalSettings = &settingsFile;
    const QString host = parser.isSet(server) ? parser.value(server) : settingsFile.server_name;
    Target serverTarget;
    {
        Tdbhouse module;
        serverTarget.params = module.serverParams(host);
    }
    GlobalSettings = nullptr;
    serverTarget.server = true;
    serverTarget.settingsFile = settingsFile.path();
    serverTarget.name = serverTarget.shared() ? QStringLiteral("服务器 %1:%2 上的数据库 %3")
                                                    .arg(serverTarget.params.host)
                                                    .arg(serverTarget.params.port)
                                                    .arg(serverTarget.params.database)
                                              : serverTarget.params.file;
    Target localTarget;
    localTarget.params.file = Tdbhouse::localDatabasePath();
    localTarget.name = localTarget.params.file;

    if (parser.isSet(embeddedFile)) {
        if (serverTarget.shared())
            return refuse(QStringLiteral("设置文件 %1 指定的是%2，不是内嵌数据库文件").arg(serverTarget.settingsFile, serverTarget.name)) ? 0 : kDataOnServer;
        say(serverTarget.params.file);
        return 0;
    }
    // Everything below may write into the folder's dat/.
    if (const QString refusal = ownerRefusal(QCoreApplication::applicationDirPath(), QCoreApplication::arguments()); !refusal.isEmpty())
        return refuse(refusal) ? 0 : 1;
    if (parser.isSet(resetPassword)) {
        const QString password = readSecretLine(QStringLiteral("操作员 %1 的新密码（数字）：").arg(parser.value(resetPassword)));
        // Typed unseen, so typed twice: a slip would lock the operator out.
        const QString again = readSecretLine(QStringLiteral("\n再输入一次新密码："));
        if (again != password)
            return refuse(QStringLiteral("\n两次输入的密码不一致，密码没有改动。")) ? 0 : 1;
        QString error;
        if (!dbsetup::resetPassword(serverTarget.params, parser.value(resetPassword), password, &error))
            return refuse(QStringLiteral("\n") + serverFailure(serverTarget, error)) ? 0 : 1;
        say(QStringLiteral("\n已为操作员 %1 设置新密码").arg(parser.value(resetPassword)));
        return 0;
    }
    if (parser.isSet(copyEmbedded)) {
        QString error;
        if (!dbsetup::copyEmbeddedToServer(parser.value(copyEmbedded), serverTarget.params, &error))
            return refuse(serverFailure(serverTarget, error)) ? 0 : 1;
        say(QStringLiteral("已把 %1 的全部数据搬到 %2").arg(parser.value(copyEmbedded), serverTarget.name));
        return 0;
    }

    QList<Target> targets;
    if (!parser.isSet(serverOnly))
        targets << localTarget;
    if (!parser.isSet(localOnly))
        targets << serverTarget;
    bool ok = true;
    bool localUpgraded = false;
    for (const Target& t : targets) {
        if (parser.isSet(upgradeOption)) {
            const bool upgraded = upgrade(t);
            if (!upgraded && localUpgraded && !t.shared())
                sayHalfUpgraded(t, localTarget);
            localUpgraded = upgraded && !t.server;
            ok = upgraded && ok;
        } else if (parser.isSet(ifMissing)) {
            ok = ensure(t) && ok;
        } else if (!create(t, parser.isSet(overwrite), parser.value(dropConfirmed))) {
            // Both embedded files share the folder's lock: its refusal is said once, and a
            // failed replacement of one database leaves the other untouched too.
            ok = false;
            if (parser.isSet(overwrite))
                break;
        }
    }
    return ok ? 0 : 1;
}
