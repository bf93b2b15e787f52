// 导入驾驶员记录: lets the clerk import drivers from a workbook.
#include "drjsy.h"

#include "dbware.h"
#include "referenceimports.h"

TFormdrjsy::TFormdrjsy(QWidget* owner)
    : md::ReferenceImportDialog({QStringLiteral("导入驾驶员记录"), QStringLiteral("驾驶员记录导入格式"),
                                 QStringLiteral("导入驾驶员记录"), &Tdbhouse::qjsycx, md::driverImport()},
                                owner)
{
    setObjectName(QStringLiteral("Formdrjsy"));
}
