#pragma once
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QVector>

#include <optional>

namespace plat {

// A Windows ini file in code page 936, or in UTF-8 or UTF-16 when it starts with their
// byte-order mark, or in UTF-8 without a mark when its bytes are UTF-8 and hold a character
// of three bytes (what Linux editors write; code page 936 text is never so). It is written back
// in the encoding it was read in, with a mark only when it had one. Lines end in CR LF, LF or
// CR alone; saved, they end in CR LF. Section and key names compare without regard to letter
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
    // A place where the key stands but is not read: outside the section's first header (before
    // any header, under another section, under a second header of the section) or repeated
    // within it. line counts from 1 in the file as it was read.
    struct Stray {
        int line = 0;
        QString where; // in Chinese, for the administrator
    };
    std::optional<Stray> stray(const QString& section, const QString& key) const;
    // The line (from 1, in the file as read) of the entry that value() reads; 0 when none.
    int lineOf(const QString& section, const QString& key) const;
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
    std::optional<QStringConverter::Encoding> m_encoding; // none: code page 936
    bool m_marked = false;                                // a byte-order mark leads the file
};

} // namespace plat
