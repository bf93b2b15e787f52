#include "inifile.h"

#include "gbk.h"

#include <QFile>
#include <QSaveFile>

namespace plat {

bool IniFile::load(const QString& path, QString* problem)
{
    m_lines.clear();
    QFile f(path);
    if (!f.exists())
        return false;
    auto refuse = [&](const QString& reason) {
        if (problem)
            *problem = reason;
        return false;
    };
    if (!f.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("无法读取（%1）").arg(f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return refuse(QStringLiteral("无法读取（%1）").arg(f.errorString()));
    // An empty file, or a last line without its line end, is an ordinary hand-written file (and
    // saves go through a renamed temporary, so none is left half written): a missing key takes
    // its default. Zero bytes are no text at all.
    if (bytes.contains('\0'))
        return refuse(QStringLiteral("文件里有零字节（文件已损坏）"));
    const QString text = fromGbk(bytes);
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size(); ++i) {
        QString row = rows.at(i);
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        if (i == rows.size() - 1 && row.isEmpty())
            break; // after the line end of the last line, or an empty file
        const QString trimmed = row.trimmed();
        Line line;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            line.kind = Line::Header;
            line.text = trimmed.mid(1, trimmed.size() - 2).trimmed();
        } else if (const int eq = row.indexOf(QLatin1Char('='));
                   eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
            line.kind = Line::Entry;
            line.text = row.left(eq).trimmed();
            line.value = row.mid(eq + 1).trimmed();
        } else {
            line.text = row;
        }
        m_lines.append(line);
    }
    return true;
}

bool IniFile::save(const QString& path) const
{
    QString text;
    for (const Line& line : m_lines) {
        switch (line.kind) {
        case Line::Header: text += QLatin1Char('[') + line.text + QLatin1Char(']'); break;
        case Line::Entry: text += line.text + QLatin1Char('=') + line.value; break;
        case Line::Other: text += line.text; break;
        }
        text += QLatin1String("\r\n");
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(toGbk(text));
    return f.commit();
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Header && m_lines[i].text.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    for (int i = sectionLine + 1; i < m_lines.size() && m_lines[i].kind != Line::Header; ++i)
        if (m_lines[i].kind == Line::Entry && m_lines[i].text.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int s = findSection(section);
    const int k = s >= 0 ? findKey(s, key) : -1;
    return k >= 0 ? m_lines[k].value : defaultValue;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    int s = findSection(section);
    if (s < 0) {
        m_lines.append(Line{Line::Header, section, {}});
        s = int(m_lines.size()) - 1;
    }
    if (const int k = findKey(s, key); k >= 0) {
        m_lines[k].value = value;
        return;
    }
    // After the section's last entry, before any blank lines that separate it from the next.
    int at = s + 1;
    for (int i = s + 1; i < m_lines.size() && m_lines[i].kind != Line::Header; ++i)
        if (m_lines[i].kind == Line::Entry || !m_lines[i].text.trimmed().isEmpty())
            at = i + 1;
    m_lines.insert(at, Line{Line::Entry, key, value});
}

} // namespace plat
