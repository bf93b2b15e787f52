#include "xlsreader.h"

#include "fieldtext.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace plat {

namespace {

// Closes the FreeXL handle on every way out.
struct FreeXlHandle {
    const void* handle = nullptr;
    ~FreeXlHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

QString openFailure(const QString& path, int code)
{
    const QString name = QFileInfo(path).fileName();
    if (code == FREEXL_FILE_NOT_FOUND)
        return QStringLiteral("文件“%1”不存在或无法读取！").arg(name);
    return QStringLiteral("文件“%1”不是Excel 97-2003工作簿(*.xls)，无法导入！（读取错误 %2）").arg(name).arg(code);
}

XlsReader::Cell cellFrom(const FreeXL_CellValue& v)
{
    XlsReader::Cell c;
    switch (v.type) {
    case FREEXL_CELL_INT:
        c.kind = XlsReader::CellKind::Number;
        c.number = v.value.int_value;
        c.text = QString::number(v.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        c.kind = XlsReader::CellKind::Number;
        c.number = v.value.double_value;
        c.text = floatText(v.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        c.text = QString::fromUtf8(v.value.text_value);
        c.kind = c.text.isEmpty() ? XlsReader::CellKind::Empty : XlsReader::CellKind::Text;
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        c.kind = XlsReader::CellKind::Date;
        c.text = QString::fromUtf8(v.value.text_value);
        break;
    default: // FREEXL_CELL_NULL; error cells arrive this way too
        break;
    }
    return c;
}

} // namespace

void XlsReader::clear()
{
    m_rows.clear();
    m_columns = 0;
}

bool XlsReader::open(const QString& path, QString* error)
{
    clear();
    auto fail = [&](const QString& text) {
        clear();
        if (error)
            *error = text;
        return false;
    };

    FreeXlHandle xls;
    const QByteArray localPath = QFile::encodeName(path);
    int rc = freexl_open(localPath.constData(), &xls.handle);
    if (rc != FREEXL_OK) {
        // FreeXL keeps a half-built handle on some failures; it must still be released.
        return fail(openFailure(path, rc));
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("工作簿“%1”设有密码保护，无法导入！").arg(QFileInfo(path).fileName()));
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return fail(QStringLiteral("工作簿“%1”中没有工作表！").arg(QFileInfo(path).fileName()));
    rc = freexl_select_active_worksheet(xls.handle, 0);
    if (rc != FREEXL_OK)
        return fail(openFailure(path, rc));

    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(xls.handle, &rows, &columns);
    if (rc != FREEXL_OK)
        return fail(openFailure(path, rc));

    m_rows.resize(int(rows));
    m_columns = columns;
    int lastUsedRow = -1;
    for (unsigned int r = 0; r < rows; ++r) {
        QVector<Cell>& row = m_rows[int(r)];
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(xls.handle, r, c, &v);
            if (rc != FREEXL_OK)
                return fail(QStringLiteral("工作簿“%1”第%2行第%3列无法读取！（读取错误 %4）")
                                .arg(QFileInfo(path).fileName())
                                .arg(r + 1)
                                .arg(c + 1)
                                .arg(rc));
            Cell cell = cellFrom(v);
            if (cell.kind == CellKind::Empty)
                continue;
            row.resize(c + 1);
            row[c] = std::move(cell);
        }
        if (!row.isEmpty())
            lastUsedRow = int(r);
    }
    // Formatted but empty rows at the bottom are not part of what the clerk typed.
    m_rows.resize(lastUsedRow + 1);
    return true;
}

XlsReader::Cell XlsReader::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVector<Cell>& r = m_rows[row];
    if (column < 0 || column >= r.size())
        return {};
    return r[column];
}

bool XlsReader::rowIsEmpty(int row) const
{
    return row < 0 || row >= m_rows.size() || m_rows[row].isEmpty();
}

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
