#include "workbooktest.h"

#include "xlsbook.h"

#include <QDir>

QString WorkbookTest::workbook(const QString& name, const QList<Cells>& rows)
{
    plat::XlsBook book;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (v.metaType().id() == QMetaType::Double)
                book.setNumber(r, c, v.toDouble());
            else if (v.isValid())
                book.setText(r, c, v.toString());
        }
    const QString path = QDir(sys.programDir()).filePath(name);
    book.save(path);
    return path;
}
