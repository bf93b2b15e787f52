// 导入外调车辆: lets the clerk import external fleet vehicles from a workbook.
#include "drwdcl.h"

#include "dbware.h"
#include "referenceimports.h"

TFormdrwdcl::TFormdrwdcl(QWidget* owner)
    : md::ReferenceImportDialog({QStringLiteral("导入外调车辆"), QStringLiteral("外调车辆记录导入格式"),
                                 QStringLiteral("导入外调车辆记录"), &Tdbhouse::qclgl, md::externalVehicleImport()},
                                owner)
{
    setObjectName(QStringLiteral("Formdrwdcl"));
}
