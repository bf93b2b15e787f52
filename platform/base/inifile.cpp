#include "inifile.h"

#include "gbk.h"
#include "outsidefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <optional>

namespace plat {

namespace {
// A settings file is a small text: anything past this is no settings file.
constexpr qint64 kLargestFile = 1 << 20;

// The text of the file's bytes. Windows programs mark the UTF-8 and UTF-16 files they write
// with a byte-order mark (Notepad, files copied from Windows); such a file is read in what the
// mark says (marked tells which), every other file in code page 936. Empty when the bytes are
// not text.
std::optional<QString> decode(const QByteArray& bytes, QString* why, std::optional<QStringConverter::Encoding>& marked)
{
    static const struct {
        QByteArrayView mark;
        QStringConverter::Encoding encoding;
        const char* name;
    } marks[] = {
        {"\xEF\xBB\xBF", QStringConverter::Utf8, "UTF-8"},
        {"\xFF\xFE", QStringConverter::Utf16LE, "UTF-16"},
        {"\xFE\xFF", QStringConverter::Utf16BE, "UTF-16"},
    };
    for (const auto& m : marks) {
        if (!bytes.startsWith(m.mark))
            continue;
        QStringDecoder decoder(m.encoding, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(bytes).sliced(m.mark.size()));
        if (decoder.hasError()) {
            *why = QStringLiteral("文件开头标明是 %1 编码，内容却不是有效的 %1 文字（文件已损坏）").arg(QLatin1String(m.name));
            return std::nullopt;
        }
        if (text.contains(QChar(0))) {
            *why = QStringLiteral("文件里有零字节（文件已损坏）");
            return std::nullopt;
        }
        marked = m.encoding;
        return text;
    }
    // Zero bytes are no text at all.
    if (bytes.contains('\0')) {
        *why = QStringLiteral("文件里有零字节（文件已损坏）");
        return std::nullopt;
    }
    return fromGbk(bytes);
}
} // namespace

bool IniFile::load(const QString& path, QString* problem)
{
    m_lines.clear();
    m_marked.reset();
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    auto refuse = [&](const QString& reason) {
        if (problem)
            *problem = reason;
        return false;
    };
    // Read like every file from outside: a pipe in its place does not hold the start, and a
    // huge file is not read whole.
    QByteArray bytes;
    switch (readOutsideFile(path, kLargestFile, bytes)) {
    case OutsideFile::Read: break;
    case OutsideFile::Missing:
        return refuse(errno == EACCES ? QStringLiteral("无法读取（没有读取权限）")
                                      : QStringLiteral("无法读取（%1）").arg(QString::fromLocal8Bit(std::strerror(errno))));
    case OutsideFile::NotAFile: return refuse(QStringLiteral("不是普通文件"));
    case OutsideFile::TooLarge: return refuse(QStringLiteral("文件太大（超过 1 MB），不是设置文件"));
    }
    // An empty file, or a last line without its line end, is an ordinary hand-written file (and
    // saves go through a renamed temporary, so none is left half written): a missing key takes
    // its default.
    QString why;
    const std::optional<QString> decoded = decode(bytes, &why, m_marked);
    if (!decoded)
        return refuse(why);
    const QString& text = *decoded;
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
    if (m_marked) {
        QStringEncoder encoder(*m_marked, QStringEncoder::Flag::WriteBom);
        f.write(encoder.encode(text));
    } else {
        f.write(toGbk(text));
    }
    return f.commit();
}

QString IniFile::cannotHold(const QString& text) const
{
    return m_marked ? QString() : outsideGbk(text);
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

bool IniFile::containsOutside(const QString& section, const QString& key) const
{
    bool inside = false;
    for (const Line& line : m_lines) {
        if (line.kind == Line::Header)
            inside = line.text.compare(section, Qt::CaseInsensitive) == 0;
        else if (line.kind == Line::Entry && !inside && line.text.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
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
