/*
 * Writes a list's rows to an .xls file in two ways. ExportToXls streams an Excel 2.1 sheet cell by
 * cell through the XlsFile calls, over every grid column with hidden ones left empty. It writes
 * integer and float fields as numbers and everything else as labels, then reports texts that did
 * not fit whole. ExportGridToExcel fills an in-memory plat::XlsBook with the shown columns as
 * texts, saves it and opens it. Both suspend grid painting, show a busy cursor and tick a
 * repainter once per row read through forEachStoredRow.
 */
#include "xlsexport.h"

#include "dataset.h"
#include "exportsupport.h"
#include "listgrid.h"
#include "messages.h"
#include "shell.h"
#include "xlsbook.h"
#include "xlswriter.h"

#include <QFileInfo>
#include <QPointer>

#include <vector>

namespace {

QWidget* ownerOf(plat::ListGrid* grid)
{
    return grid ? grid->window() : nullptr;
}

// Suspends the grid's painting for the length of an export.
class FrozenGrid {
public:
    // The constructor needs a non-null grid; the QPointer lets the destructor skip a grid
    // destroyed during the export.
    explicit FrozenGrid(plat::ListGrid* grid) : m_grid(grid) { grid->setUpdatesEnabled(false); }
    ~FrozenGrid()
    {
        if (m_grid)
            m_grid->setUpdatesEnabled(true);
    }

private:
    QPointer<plat::ListGrid> m_grid;
};

// One column of the Excel 2.1 list export: its field, the field's kind, and the labels of its
// values met so far.
struct ListColumn {
    int field;
    plat::FieldKind kind;
    XlsValueLabels labels;
};

void writeCell(XlsFile* file, const plat::Dataset& d, ListColumn& col, const plat::Dataset::StoredCell& stored, int row,
               int sheetRow, int column, QString& scratch)
{
    if (col.field < 0)
        return; // a column without its field in the list has no value: its cell stays empty
    using Kind = plat::Dataset::StoredCell::Kind;
    switch (col.kind) {
    case plat::FieldKind::Integer:
    case plat::FieldKind::LargeInt: {
        bool ok = true;
        qint64 n = 0;
        // A stored integer is taken from its bits; other storage goes through the cell's QVariant,
        // where null counts as 0.
        if (stored.kind == Kind::Integer) {
            n = qint64(stored.bits);
        } else {
            const QVariant v = d.valueRef(row, col.field);
            n = v.isNull() ? 0 : v.toLongLong(&ok);
        }
        if (!ok)
            return; // a value that is not a number leaves its cell empty
        // An INTEGER cell holds 0..65535; anything else would come back as another number.
        if (n >= 0 && n <= 65535)
            XlsWriteInteger(file, sheetRow, column, int(n));
        else
            XlsWriteNumber(file, sheetRow, column, double(n));
        return;
    }
    case plat::FieldKind::Float: {
        bool ok = true;
        double x = 0;
        if (stored.kind == Kind::Number || stored.kind == Kind::Integer) {
            x = stored.number();
        } else {
            const QVariant v = d.valueRef(row, col.field);
            x = v.isNull() ? 0.0 : v.toDouble(&ok);
        }
        // A value that does not convert to a number leaves its cell empty.
        if (ok)
            XlsWriteNumber(file, sheetRow, column, x);
        return;
    }
    default: {
        // Texts are labels, each stored text or value converted once.
        const auto text = [&] { return d.textView(row, col.field, scratch); };
        // Texts pass their stored key and other stored values go through the column's labels
        // cache; a cell of kind Other has no key (-1) and is converted every time.
        if (stored.kind == Kind::Text)
            XlsWriteLabel(file, sheetRow, column, int(stored.bits), text);
        else if (stored.kind != Kind::Other)
            XlsWriteValueLabel(file, sheetRow, column, col.labels, stored.bits, text);
        else
            XlsWriteLabel(file, sheetRow, column, -1, text);
    }
    }
}

// A sheet column as spreadsheet programs name it: A .. Z, AA .. IV.
QString columnName(int column)
{
    QString name;
    // Example: column 0 gives A; column 26 gives c = 27, so A, then c = 1, so A: AA; column 255
    // gives IV.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// The closing message: a plain success only when every text went into the sheet whole.
QString finishedMessage(const XlsCutLabels& cut)
{
    if (cut.count == 0)
        return QStringLiteral("数据导出完毕！");
    // Example: count 3, row 9, column 2 reads as 3 cells, first at row 10, column C.
    return QStringLiteral("数据导出完毕，但有%1个单元格的文字未能完整写入（Excel 2.1格式只能存放GBK字符，"
                          "每格最多255个字节），第一个在第%2行%3列。")
        .arg(cut.count)
        .arg(cut.row + 1)
        .arg(columnName(cut.column));
}

} // namespace

void ExportToXls(plat::Dataset* dataset, plat::ListGrid* grid)
{
    // A missing, closed or empty dataset ends the export with no message.
    if (!dataset || !grid || !dataset->active() || dataset->isEmpty())
        return;
    QWidget* owner = ownerOf(grid);
    // At most 65535 data rows below the title row 0; a negative count from rowsThatFit ends the
    // export.
    const int rows = exportsupport::rowsThatFit(owner, dataset->recordCount(), 65535);
    if (rows < 0)
        return;
    plat::FileRequest request;
    request.filters = {QStringLiteral("Excel文件(*.xls)")};
    request.defaultSuffix = QStringLiteral("xls");
    const QString path = plat::chooseFile(owner, request).path;
    if (path.isEmpty())
        return;

    XlsCutLabels cut;
    {
        exportsupport::BusyCursor busy;
        XlsFile* file = XlsCreate(path);
        XlsWriteFormat(file, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
        FrozenGrid frozen(grid);
        exportsupport::Repainter repainter;
        const QList<plat::GridColumn> columns = exportsupport::allColumns(grid);
        QVector<int> fields;
        std::vector<ListColumn> listColumns;
        for (int c = 0; c < columns.size(); ++c) {
            // A hidden column keeps its sheet column with field -1: no title and empty cells, so
            // columns follow the grid's full column order.
            const int field = columns.at(c).visible ? dataset->fieldIndex(columns.at(c).field) : -1;
            fields << field;
            listColumns.push_back({field, field >= 0 ? dataset->fieldKind(field) : plat::FieldKind::Text, {}});
            if (columns.at(c).visible)
                XlsWriteLabel(file, 0, c, columns.at(c).caption);
        }
        QString scratch;
        exportsupport::forEachStoredRow(*dataset, fields, exportsupport::firstRows(rows), [&](int k, int row, const auto& cell) {
            for (int c = 0; c < columns.size(); ++c)
                writeCell(file, *dataset, listColumns[size_t(c)], cell(c), row, k + 1, c, scratch);
            repainter.tick();
        });
        // The dataset's cursor is put back on the first record when it is still open.
        if (dataset->active())
            dataset->first();
        // Read before XlsClose, while the file still holds the count.
        cut = XlsLabelsNotWhole(file);
        XlsClose(file);
    }
    plat::showInfo(owner, finishedMessage(cut));
    exportsupport::openFolderOf(path);
}

void ExportGridToExcel(plat::ListGrid* grid)
{
    plat::Dataset* dataset = grid ? grid->dataset() : nullptr;
    if (!dataset || !dataset->active() || dataset->isEmpty())
        return;
    QWidget* owner = ownerOf(grid);
    const int rows = exportsupport::rowsThatFit(owner, dataset->recordCount(), 65536);
    if (rows < 0)
        return;
    plat::FileRequest request;
    request.filters = {QStringLiteral("Excel文件(*.xls)")};
    QString path = plat::chooseFile(owner, request).path;
    if (path.isEmpty())
        return;
    // The suffix is added here, before the overwrite question, so that question checks the final
    // name.
    if (!path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        path += QLatin1String(".xls");
    if (QFileInfo::exists(path) && !plat::askYesNo(owner, QStringLiteral("该文件已经存在，要覆盖吗？")))
        return;

    {
        exportsupport::BusyCursor busy;
        FrozenGrid frozen(grid);
        exportsupport::Repainter repainter;
        const QList<plat::GridColumn> columns = exportsupport::shownColumns(grid);
        QVector<int> fields;
        plat::XlsBook book;
        // Room for every cell including the title row: 1000 rows by 5 columns reserves 5005 cells.
        book.reserve((rows + 1) * int(columns.size()), dataset->sharedTextCount());
        for (int c = 0; c < columns.size(); ++c) {
            fields << dataset->fieldIndex(columns.at(c).field);
            book.setText(0, c, columns.at(c).caption);
        }
        // An empty text stays an empty cell; a stored text, number or date is looked up once.
        std::vector<plat::XlsBook::ValueTexts> byValue(size_t(columns.size()));
        QString scratch;
        using Kind = plat::Dataset::StoredCell::Kind;
        exportsupport::forEachStoredRow(*dataset, fields, exportsupport::firstRows(rows), [&](int k, int row, const auto& cell) {
            for (int c = 0; c < columns.size(); ++c) {
                const int field = fields.at(c);
                // A shown column with no dataset field leaves its cells empty.
                if (field < 0)
                    continue;
                const auto text = [&] { return dataset->textView(row, field, scratch); };
                const plat::Dataset::StoredCell& stored = cell(c);
                if (stored.kind == Kind::Text)
                    book.setKeyedText(k + 1, c, int(stored.bits), text);
                else if (stored.kind != Kind::Other)
                    book.setValueText(k + 1, c, byValue[size_t(c)], stored.bits, text);
                else
                    book.setText(k + 1, c, text());
            }
            repainter.tick();
        });
        book.save(path);
    }
    // The workbook is already saved; a failed open only shows an error.
    if (!plat::openLocalPath(path))
        plat::showError(owner, QStringLiteral("无法调用Excel/Excel没有安装office办公软件Excel或没有安装正确！"));
}
