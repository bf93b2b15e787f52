/*
 * Turns a file's bytes into the values of a workbook's first sheet, kept row by row. open reads
 * the file under a size limit and hands the bytes to read. read picks the record stream by the
 * file's leading bytes: from a compound file through libgsf (workbookStream), none from a package
 * that holds a [Content_Types].xml entry, or else the bytes themselves. It then lets
 * biff::readFirstSheet parse that stream and turns each failure into a message for the clerk,
 * leaving the reader empty. The parsed cells are put in row and column order, the later of two
 * records for one cell wins, and empty cells are dropped, so that each row holds ascending columns
 * that cell() can search.
 */
#include "xlsreader.h"

#include "biffsheet.h"
#include "gsfapi.h"
#include "outsidefile.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat {

namespace {

// Workbooks larger than this are no clerk's import list.
constexpr qint64 largestFile = qint64(512) << 20;

// The outcomes of workbookStream; only Stream means that its stream argument holds a workbook
// stream.
enum class Container { Stream, NoWorkbook, Encrypted, Damaged, NoLibrary };

// The workbook stream of an Excel compound file: "Workbook" (Excel 97-2003) or "Book"
// (Excel 5.0/95). A newer workbook saved with a password is a compound file too, holding an
// encrypted package instead.
Container workbookStream(const QByteArray& file, QByteArray& stream)
{
    const GsfApi* gsf = gsfApi();
    if (!gsf)
        return Container::NoLibrary;
    std::unique_ptr<GsfInput, GObjectUnref> input(
        gsf->inputMemoryNew(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE));
    GError* error = nullptr;
    // No compound file is made when the memory input could not be; the error is freed either way,
    // since the outcome alone decides what happens next.
    std::unique_ptr<GsfInfile, GObjectUnref> compound(input ? gsf->infileMsoleNew(input.get(), &error) : nullptr);
    if (error)
        gsf->errorFree(error);
    if (!compound)
        return Container::Damaged;
    GsfInput* found = nullptr;
    std::unique_ptr<GsfInput, GObjectUnref> child;
    const int children = gsf->infileNumChildren(compound.get());
    // The order of these names is their precedence: a Workbook stream wins over Book, and both
    // over EncryptedPackage; names match without regard to case.
    for (const char* wanted : {"Workbook", "Book", "EncryptedPackage"}) {
        for (int i = 0; i < children && !found; ++i) {
            const char* name = gsf->infileNameByIndex(compound.get(), i);
            if (name && qstricmp(name, wanted) == 0) {
                child.reset(gsf->infileChildByIndex(compound.get(), i));
                found = child.get();
            }
        }
        if (found && qstrcmp(wanted, "EncryptedPackage") == 0)
            return Container::Encrypted;
        if (found)
            break;
    }
    if (!found)
        return Container::NoWorkbook;
    // A negative size is how a failing size query shows here; it counts as damage.
    const gsf_off_t size = gsf->inputSize(found);
    // A stream lies in the file's own blocks: it cannot be larger than the file.
    if (size < 0 || size > file.size())
        return Container::Damaged;
    stream.resize(qsizetype(size));
    // An empty stream is returned as it is; readFirstSheet decides what it means.
    if (size > 0 && !gsf->inputRead(found, size_t(size), reinterpret_cast<guint8*>(stream.data())))
        return Container::Damaged;
    return Container::Stream;
}

// False for bytes shorter than the head, so a file of fewer than 8 bytes takes the plain-stream
// path in read.
bool startsWith(const QByteArray& bytes, const char* head, qsizetype length)
{
    return bytes.size() >= length && std::memcmp(bytes.constData(), head, size_t(length)) == 0;
}

} // namespace

void XlsReader::clear()
{
    m_rows.clear();
    m_columns = 0;
}

// The message names the file without its folder; largestFile is 512 << 20 = 536870912 bytes.
bool XlsReader::open(const QString& path, QString* error)
{
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes;
    QString refusal;
    switch (readOutsideFile(path, largestFile, bytes)) {
    case OutsideFile::Read: return read(bytes, name, error);
    case OutsideFile::Missing: refusal = QStringLiteral("文件“%1”不存在或无法读取！"); break;
    // A folder, pipe or device: no workbook.
    case OutsideFile::NotAFile: refusal = QStringLiteral("文件“%1”不是Excel 97-2003工作簿(*.xls)，无法导入！"); break;
    case OutsideFile::TooLarge: refusal = QStringLiteral("文件“%1”太大，不是可以导入的工作簿！"); break;
    }
    // Only the Read case returns earlier; every refusal leaves the reader empty, as the header
    // promises.
    clear();
    if (error)
        *error = refusal.arg(name);
    return false;
}

bool XlsReader::read(const QByteArray& fileBytes, const QString& fileName, QString* error)
{
    // Cleared first so that cells of an earlier workbook never mix with this one.
    clear();
    // Each refusal clears again, since a partial result may already exist, and puts the file name
    // in place of %1.
    auto fail = [&](const QString& text) {
        clear();
        if (error)
            *error = text.arg(fileName);
        return false;
    };
    const QString notWorkbook = QStringLiteral("文件“%1”不是Excel 97-2003工作簿(*.xls)，无法导入！");
    const QString damaged = QStringLiteral("工作簿“%1”已损坏，无法导入！");

    QByteArray stream;
    // A file starting with these eight bytes is read as a compound file; any other file is checked
    // for a package before it is taken as a plain record stream.
    if (startsWith(fileBytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        switch (workbookStream(fileBytes, stream)) {
        case Container::Stream: break;
        case Container::NoWorkbook: return fail(notWorkbook);
        case Container::Encrypted: return fail(QStringLiteral("工作簿“%1”设有密码保护，无法导入！"));
        case Container::Damaged: return fail(damaged);
        case Container::NoLibrary: return fail(QStringLiteral("无法读取工作簿“%1”：缺少 libgsf 库！"));
        }
    } else if (startsWith(fileBytes, "PK\x03\x04", 4) && fileBytes.left(1 << 16).contains("[Content_Types].xml")) {
        return fail(QStringLiteral("文件“%1”是Excel 2007或更新版本的工作簿(*.xlsx)，请在Excel中另存为"
                                   "Excel 97-2003工作簿(*.xls)后再导入！"));
    } else {
        stream = fileBytes; // an Excel 2.1 to 4.0 sheet is a plain stream of records
    }

    biff::FirstSheet sheet = biff::readFirstSheet(stream);
    switch (sheet.outcome) {
    case biff::Outcome::Read: break;
    case biff::Outcome::NotWorkbook: return fail(notWorkbook);
    case biff::Outcome::Encrypted: return fail(QStringLiteral("工作簿“%1”设有密码保护，无法导入！"));
    case biff::Outcome::NoWorksheet: return fail(QStringLiteral("工作簿“%1”中没有工作表！"));
    case biff::Outcome::Damaged: return fail(damaged);
    case biff::Outcome::Unsupported:
        return fail(QStringLiteral("文件“%1”是Excel 4.0工作簿，请在Excel中另存为Excel 97-2003工作簿(*.xls)后再导入！"));
    }

    // Rows, then columns; of two records for one cell the later one counts.
    const auto before = [](const biff::PlacedCell& a, const biff::PlacedCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    // stable_sort keeps records for the same cell in file order, which the duplicate rule below
    // depends on.
    if (!std::is_sorted(sheet.cells.cbegin(), sheet.cells.cend(), before)) // as writers store them
        std::stable_sort(sheet.cells.begin(), sheet.cells.end(), before);
    if (!sheet.cells.empty())
        m_rows.reserve(sheet.cells.back().row + 1);
    // A cell is skipped when the next record names the same place, so only the last one counts:
    // records (2,1,"a") then (2,1,"b") keep "b"; a later Empty record erases an earlier value,
    // since both are skipped.
    for (size_t i = 0; i < sheet.cells.size(); ++i) {
        biff::PlacedCell& placed = sheet.cells[i];
        if (i + 1 < sheet.cells.size() && sheet.cells[i + 1].row == placed.row && sheet.cells[i + 1].column == placed.column)
            continue;
        if (placed.cell.kind == CellKind::Empty)
            continue;
        // Rows up to this one are created empty, so rowCount counts unused rows between filled
        // ones.
        if (m_rows.size() <= placed.row)
            m_rows.resize(placed.row + 1);
        m_rows[placed.row].append({placed.column, std::move(placed.cell)});
        m_columns = std::max(m_columns, placed.column + 1);
    }
    return true;
}

// The binary search relies on each row's columns being ascending and distinct, which read
// guarantees.
XlsReader::Cell XlsReader::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVector<PlacedCell>& r = m_rows[row];
    const auto it = std::lower_bound(r.cbegin(), r.cend(), column,
                                     [](const PlacedCell& p, int c) { return p.column < c; });
    return it != r.cend() && it->column == column ? it->cell : Cell{};
}

bool XlsReader::rowIsEmpty(int row) const
{
    return row < 0 || row >= m_rows.size() || m_rows[row].isEmpty();
}

// Example: "\t 名 \n" gives "名"; a text of blanks alone gives an empty string.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace plat
