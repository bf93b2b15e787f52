#include "global.h"

#include "apppaths.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

TGlobal* GlobalSettings = nullptr;

namespace {
const QString kSection = QStringLiteral("Judge");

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

void TGlobal::LoadSettings()
{
    QString problem;
    m_ini.load(m_path, &problem);
    // Keys of ours outside the section mean the file was not read as it was written (a header
    // the codec did not see): their defaults would replace what the clerk set.
    if (problem.isEmpty() && !m_ini.contains(kSection, QLatin1String(kKeys[0].name))) {
        auto outside = [&](const Key& k) { return m_ini.containsOutside(kSection, QLatin1String(k.name)); };
        if (std::any_of(std::begin(kKeys), std::end(kKeys), outside) ||
            std::any_of(std::begin(kServerKeys), std::end(kServerKeys), outside))
            problem = QStringLiteral("设置项不在 [Judge] 段里（段名读不出来）");
    }
    m_loadError = problem.isEmpty() ? QString() : QStringLiteral("设置文件无法读取：%1\n%2").arg(m_path, problem);
    for (const Key& k : kKeys)
        this->*k.member = m_ini.value(kSection, QLatin1String(k.name), QString::fromUtf8(k.defaultValue));
    for (const Key& k : kServerKeys)
        this->*k.member = m_ini.value(kSection, QLatin1String(k.name), QString::fromUtf8(k.defaultValue));
}

bool TGlobal::SaveSettings()
{
    if (m_access == Access::ReadOnly || !m_loadError.isEmpty())
        return false;
    for (const Key& k : kKeys)
        m_ini.setValue(kSection, QLatin1String(k.name), this->*k.member);
    for (const Key& k : kServerKeys)
        if (m_ini.contains(kSection, QLatin1String(k.name)))
            m_ini.setValue(kSection, QLatin1String(k.name), this->*k.member);
    return m_ini.save(m_path);
}
