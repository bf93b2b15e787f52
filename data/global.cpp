/*
 * Loads and saves the TGlobal settings in one ini section through plat::IniFile. Each key is tied
 * to a QString member by a table of member pointers, so reading, checking and writing all walk the
 * same lists. The constructor loads at once and the destructor saves. A load that failed, or that
 * found a misread setting, records loadError, and that error then blocks every save so the
 * defaults never replace the file's contents.
 */
#include "global.h"

#include "apppaths.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

TGlobal* GlobalSettings = nullptr;

namespace {
// Every key is read from and written to this one section; a key found elsewhere is reported by
// misreadSetting, not read.
const QString kSection = QStringLiteral("Judge");

// One setting: its key in the file, the member it fills, and the text used when the file lacks the
// key.
struct Key {
    const char* name;
    QString TGlobal::*member;
    const char* defaultValue;
};

const Key kKeys[] = {
    {"server_name", &TGlobal::server_name, "127.0.0.1"},
    {"ss_czy", &TGlobal::ss_czy, "admin"},
    {"strall", &TGlobal::strall, "0"},
    {"s_gsmc", &TGlobal::s_gsmc, ""},
    {"s_gsdh", &TGlobal::s_gsdh, ""},
    {"s_gsdz", &TGlobal::s_gsdz, ""},
};

// Kept apart from kKeys because SaveSettings writes these only when the file already holds them.
const Key kServerKeys[] = {
    {"server_type", &TGlobal::server_type, "sqlite"},
    {"server_port", &TGlobal::server_port, "10042"},
    {"server_db", &TGlobal::server_db, "mbtqdb"},
    {"server_user", &TGlobal::server_user, "sa"},
    {"server_password", &TGlobal::server_password, "908172Wkpnam"},
};
} // namespace

QString TGlobal::settingsFilePath()
{
    const QFileInfo program(plat::programFilePath());
    QString name = program.fileName();
    // The suffix test ignores case, so "app.EXE" gives "app.ini"; a program name without the
    // suffix is kept whole and gets ".ini" added.
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return program.absolutePath() + QLatin1Char('/') + name + QLatin1String(".ini");
}

TGlobal::TGlobal(const QString& path, Access access)
    : m_path(path.isEmpty() ? settingsFilePath() : path), m_access(access)
{
    LoadSettings();
}

TGlobal::~TGlobal()
{
    SaveSettings();
}

// What in a readable file would make the program read another setting than the one written:
// a key of ours where it is not read (the file's keys would give way to defaults, and the
// workstation would open the embedded database instead of the server), or a database type
// the program does not know. Empty when there is none.
QString TGlobal::misreadSetting() const
{
    std::optional<plat::IniFile::Stray> first;
    auto look = [&](const Key& k) {
        const auto stray = m_ini.stray(kSection, QLatin1String(k.name));
        // Keeps the stray with the smallest line number, so the message points at the earliest of
        // several misplaced keys.
        if (stray && (!first || stray->line < first->line))
            first = stray;
    };
    std::for_each(std::begin(kKeys), std::end(kKeys), look);
    std::for_each(std::begin(kServerKeys), std::end(kServerKeys), look);
    if (first)
        return QStringLiteral("第 %1 行：%2。程序只读第一个 [%3] 段里的设置，请把它移进去（重复的只留一个）。")
            .arg(first->line)
            .arg(first->where, kSection);
    const QString type = server_type.trimmed();
    // An empty type passes, as the message says it means sqlite; the comparisons ignore case, so
    // "SQLite" or "Postgres" are accepted too.
    if (!type.isEmpty() && type.compare(QLatin1String("postgres"), Qt::CaseInsensitive) != 0 &&
        type.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("第 %1 行：server_type=%2 不是程序认得的数据库类型。只能写 postgres（PostgreSQL 服务器）"
                              "或 sqlite（程序旁的内嵌数据库），不写也是 sqlite。")
            .arg(m_ini.lineOf(kSection, QStringLiteral("server_type")))
            .arg(server_type);
    return {};
}

void TGlobal::LoadSettings()
{
    QString problem;
    // A failed load does not stop here: the defaults still fill every member so the object stays
    // usable, and the problem is recorded below.
    m_ini.load(m_path, &problem);
    for (const Key& k : kKeys)
        this->*k.member = m_ini.value(kSection, QLatin1String(k.name), QString::fromUtf8(k.defaultValue));
    for (const Key& k : kServerKeys)
        this->*k.member = m_ini.value(kSection, QLatin1String(k.name), QString::fromUtf8(k.defaultValue));
    // A read failure wins over a misread setting; misreadSetting is only consulted once the file
    // was read.
    if (!problem.isEmpty())
        m_loadError = QStringLiteral("设置文件无法读取：%1\n%2").arg(m_path, problem);
    else if (const QString misread = misreadSetting(); !misread.isEmpty())
        m_loadError = QStringLiteral("设置文件有误：%1\n%2").arg(m_path, misread);
    else
        m_loadError.clear();
}

bool TGlobal::SaveSettings()
{
    // This refusal keeps the destructor's save from writing defaults over a file that could not be
    // read.
    if (m_access == Access::ReadOnly || !m_loadError.isEmpty())
        return false;
    for (const Key& k : kKeys)
        m_ini.setValue(kSection, QLatin1String(k.name), this->*k.member);
    for (const Key& k : kServerKeys)
        if (m_ini.contains(kSection, QLatin1String(k.name)))
            m_ini.setValue(kSection, QLatin1String(k.name), this->*k.member);
    return m_ini.save(m_path);
}
