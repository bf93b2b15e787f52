#pragma once
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QVector>

#include <optional>

namespace plat {

// A Windows ini file in code page 936, or in UTF-8 or UTF-16 when it starts with their
// byte-order mark (it is written back in the encoding it was read in). Section and key names compare without regard to letter
// case; every line that is not touched (other sections, unknown keys, comments) is written
// back as it was read.
class IniFile {
public:
    // False when the file is missing or cannot be used; the object is then empty. A file that
    // exists but cannot be read (no plain file, larger than 1 MB, a zero byte, not the text its
    // byte-order mark names) sets problem to the reason. An empty file, and a last line without
    // its line end, are read as they stand.
    bool load(const QString& path, QString* problem = nullptr);
    // Through a temporary file renamed into place, readable by its owner only (it may hold
    // a password).
    bool save(const QString& path) const;
    // The characters of text that the file's encoding cannot hold (they would be saved as "?").
    QString cannotHold(const QString& text) const;

    bool contains(const QString& section, const QString& key) const;
    // True when the key stands in the file outside the section: before any header, or under
    // a header that is not the section's.
    bool containsOutside(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A missing section is added under the spelling given here; an existing header keeps its own.
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        enum Kind { Other, Header, Entry } kind = Other;
        QString text;  // the raw line (Other), the section name (Header) or the key (Entry)
        QString value; // Entry only
    };
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    QVector<Line> m_lines;
    std::optional<QStringConverter::Encoding> m_marked; // none: code page 936
};

} // namespace plat
