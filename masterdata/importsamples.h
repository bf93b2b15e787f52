#pragma once
#include <QString>
#include <QStringList>

namespace md {

// The sample workbooks shipped beside the program, in the layouts the imports read: the three
// reference templates in the folder 导入模板 and the goods and customer samples in the program's
// own folder. Each lists its headings in the first row and two example rows below them.
QStringList WriteImportSamples(const QString& programDir); // the files written
// The file names, relative to the program's folder.
QString externalVehicleTemplate();
QString driverTemplate();
QString partTemplate();
QString goodsSample();
QString customerSample();
// The reference template named by an import dialog's format label ("驾驶员记录导入格式").
QString templateOf(const QString& formatName);

// A sample's headings and example rows as the workbook shows them.
struct SampleTable {
    QStringList headings;
    QList<QStringList> rows;
};
SampleTable sampleTable(const QString& file); // empty for an unknown file

} // namespace md
