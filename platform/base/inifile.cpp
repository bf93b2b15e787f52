#include "inifile.h"

#include "gbk.h"
#include "outsidefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace plat {

namespace {
// A settings file is a small text: anything past this is no settings file.
constexpr qint64 kLargestFile = 1 << 20;

// The text of the file's bytes. Windows programs mark the UTF-8 and UTF-16 files they write
// with a byte-order mark (Notepad, files copied from Windows); such a file is read in what the
// mark says. Linux editors write UTF-8 without a mark: bytes that are UTF-8 and hold a
// three-byte character (every Chinese one) are read so; code page 936 text never passes as such,
// while its two-byte characters can look like UTF-8 ones. Every other file is code page 936.
// encoding tells what was read (none: code page 936), marked whether a mark led it. Empty when
// the bytes are not text.
std::optional<QString> decode(const QByteArray& bytes, QString* why, std::optional<QStringConverter::Encoding>& encoding, bool& marked)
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
    // Zero bytes are no text at all.
    auto noZeroBytes = [&](const QString& text) -> std::optional<QString> {
        if (text.contains(QChar(0))) {
            *why = QStringLiteral("文件里有零字节（文件已损坏）");
            return std::nullopt;
        }
        return text;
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
        encoding = m.encoding;
        marked = true;
        return noZeroBytes(text);
    }
    const bool threeByteCharacter = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (uchar(c) & 0xF0) == 0xE0; });
    if (threeByteCharacter) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError()) {
            encoding = QStringConverter::Utf8;
            return noZeroBytes(text);
        }
    }
    return noZeroBytes(bytes.contains('\0') ? QString(QChar(0)) : fromGbk(bytes));
}

// The lines of text, whatever ends them: CR LF (Windows), LF, or CR alone (old Mac editors).
// A line end after the last line adds no line.
QStringList splitLines(const QString& text)
{
    QStringList rows;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        rows.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        rows.append(text.mid(start));
    return rows;
}
} // namespace

bool IniFile::load(const QString& path, QString* problem)
{
    m_lines.clear();
    m_encoding.reset();
    m_marked = false;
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
    const std::optional<QString> decoded = decode(bytes, &why, m_encoding, m_marked);
    if (!decoded)
        return refuse(why);
    const QString& text = *decoded;
    for (const QString& row : splitLines(text)) {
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
    if (m_encoding) {
        QStringEncoder encoder(*m_encoding, m_marked ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        f.write(encoder.encode(text));
    } else {
        f.write(toGbk(text));
    }
    return f.commit();
}

QString IniFile::cannotHold(const QString& text) const
{
    return m_encoding ? QString() : outsideGbk(text);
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

std::optional<IniFile::Stray> IniFile::stray(const QString& section, const QString& key) const
{
    const int read = lineOf(section, key) - 1;
    int headers = 0;        // of the section so far
    QString header;         // the one the line stands under; empty before the first
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Line::Header) {
            header = line.text;
            if (header.compare(section, Qt::CaseInsensitive) == 0)
                ++headers;
            continue;
        }
        if (line.kind != Line::Entry || i == read || line.text.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString where;
        if (header.isEmpty())
            where = QStringLiteral("%1 写在 [%2] 段之前").arg(line.text, section);
        else if (header.compare(section, Qt::CaseInsensitive) != 0)
            where = QStringLiteral("%1 写在 [%2] 段里，不在 [%3] 段里").arg(line.text, header, section);
        else if (headers > 1)
            where = QStringLiteral("%1 写在第二个 [%2] 段里").arg(line.text, section);
        else
            where = QStringLiteral("%1 在 [%2] 段里写了不止一次").arg(line.text, section);
        return Stray{i + 1, where};
    }
    return std::nullopt;
}

int IniFile::lineOf(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    const int k = s >= 0 ? findKey(s, key) : -1;
    return k + 1;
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
