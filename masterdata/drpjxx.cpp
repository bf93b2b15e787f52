// 导入配件记录: lets the clerk import parts with their prices from a workbook.
#include "drpjxx.h"

#include "dbware.h"
#include "referenceimports.h"

TFormdrpjxx::TFormdrpjxx(QWidget* owner)
    : md::ReferenceImportDialog({QStringLiteral("导入配件记录"), QStringLiteral("配件记录导入格式"),
                                 QStringLiteral("导入配件记录"), &Tdbhouse::qspcx, md::partImport()},
                                owner)
{
    setObjectName(QStringLiteral("Formdrpjxx"));
}
