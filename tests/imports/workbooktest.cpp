/*
 * Writes test workbooks from rows of QVariant cells. Texts and numbers go through XlsBook. Each
 * StoredCell first becomes a NUMBER placeholder holding 0, which is then found in the BIFF stream
 * and replaced by the FORMULA (plus STRING) or BOOLERR records that storedRecords builds. The
 * patched stream is then written with libgsf as the Workbook stream of a compound file. When no
 * cell is a StoredCell, the book saves itself. WorkbookTest::workbook puts the file in the test
 * installation's program folder.
 */
#include "workbooktest.h"

#include "xlsbook.h"

#include <QDir>
#include <QHash>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>

#include <stdexcept>

namespace {

QByteArray record(quint16 id, const QByteArray& body)
{
    char head[4];
    qToLittleEndian(id, head);
    qToLittleEndian(quint16(body.size()), head + 2);
    return QByteArray(head, 4) + body;
}

template <typename T>
QByteArray le(T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, sizeof(T));
}

// The records that Excel writes for the cell.
QByteArray storedRecords(int row, int column, const StoredCell& cell)
{
    // Every cell record here starts with row, column and XF 15. The placeholder uses the same
    // three fields, so the swap keeps the cell's place and format.
    const QByteArray where = le(quint16(row)) + le(quint16(column)) + le(quint16(15));
    constexpr char divisionByZero = 0x07;
    if (cell.kind == StoredCell::ErrorValue)
        return record(0x0205, where + divisionByZero + char(1)); // BOOLERR
    QByteArray result = le(cell.number);
    // For a result that is not a number, the 8 result bytes end in FF FF. Byte 0 picks text (0),
    // truth value (1) or error (2), and byte 2 holds the truth value or the error code. For
    // example, truthFormula(true) gives 01 00 01 00 00 00 FF FF.
    if (cell.kind != StoredCell::NumberFormula) {
        result = QByteArray(8, '\0');
        result[6] = result[7] = char(0xFF);
        result[0] = char(cell.kind == StoredCell::TextFormula ? 0 : cell.kind == StoredCell::TruthFormula ? 1 : 2);
        result[2] = cell.kind == StoredCell::TruthFormula ? char(cell.number != 0) : divisionByZero;
    }
    const QByteArray tokens = char(0x1F) + le(cell.number); // any formula: it is never evaluated
    // The FORMULA body is the place, the result, 2 option bytes, 4 zero bytes, and then the tokens
    // after their 16-bit length.
    QByteArray out = record(0x0006, where + result + le(quint16(0)) + le(quint32(0)) + le(quint16(tokens.size())) + tokens);
    if (cell.kind == StoredCell::TextFormula) {
        QByteArray chars(reinterpret_cast<const char*>(cell.text.utf16()), cell.text.size() * 2);
        // A text result follows in its own STRING record: the character count, flag 1 for two
        // bytes per character, and then the UTF-16 units.
        out += record(0x0207, le(quint16(cell.text.size())) + char(1) + chars); // STRING
    }
    return out;
}

struct Unref {
    // Lets unique_ptr drop a GObject reference instead of deleting the object.
    void operator()(void* object) const { g_object_unref(object); }
};

void writeCompoundFile(const QString& path, const QByteArray& stream)
{
    GError* error = nullptr;
    std::unique_ptr<GsfOutput, Unref> file(gsf_output_stdio_new(QFile::encodeName(path).constData(), &error));
    g_clear_error(&error);
    if (!file)
        throw std::runtime_error("workbook file");
    std::unique_ptr<GsfOutfile, Unref> compound(gsf_outfile_msole_new(file.get()));
    std::unique_ptr<GsfOutput, Unref> child(gsf_outfile_new_child(compound.get(), "Workbook", FALSE));
    // Closing the child and then the compound writes the Workbook stream and the compound
    // structure. The pointers are then released in reverse order of declaration, child first.
    if (!gsf_output_write(child.get(), size_t(stream.size()), reinterpret_cast<const guint8*>(stream.constData()))
        || !gsf_output_close(child.get()) || !gsf_output_close(GSF_OUTPUT(compound.get())))
        throw std::runtime_error("workbook file");
}

} // namespace

void writeWorkbook(const QString& path, const QList<Cells>& rows)
{
    plat::XlsBook book;
    QHash<QPair<int, int>, StoredCell> stored;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (v.metaType() == QMetaType::fromType<StoredCell>()) {
                book.setNumber(r, c, 0); // stands in for the cell's records
                stored.insert({r, c}, v.value<StoredCell>());
            } else if (v.metaType().id() == QMetaType::Double) {
                book.setNumber(r, c, v.toDouble());
            } else if (v.isValid()) {
                book.setText(r, c, v.toString());
            }
        }
    // Without stored cells, the book writes its own file and no patching is needed.
    if (stored.isEmpty()) {
        book.save(path);
        return;
    }
    QByteArray stream = book.workbookStream();
    // Each search runs on the stream as already changed, so swapping in records of a different
    // length does not disturb the next search. A placeholder that is not found throws rather than
    // writing a workbook without that cell.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const auto [r, c] = it.key();
        const QByteArray placeholder = record(0x0203, le(quint16(r)) + le(quint16(c)) + le(quint16(15)) + le(0.0));
        const qsizetype at = stream.indexOf(placeholder);
        if (at < 0)
            throw std::runtime_error("placeholder");
        stream.replace(at, placeholder.size(), storedRecords(r, c, it.value()));
    }
    writeCompoundFile(path, stream);
}

QString WorkbookTest::workbook(const QString& name, const QList<Cells>& rows)
{
    const QString path = QDir(sys.programDir()).filePath(name);
    writeWorkbook(path, rows);
    return path;
}
