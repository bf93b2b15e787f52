#pragma once
#include <QHash>
#include <QString>

namespace plat {

class Dataset;

// A report dataset as templates name it: the dataset of the data module, the statement it is
// opened with when a report is prepared, and for a detail its master and the field linking the
// two (NULL and an empty text link alike).
struct ReportSource {
    Dataset* dataset = nullptr;
    QString statement;
    QString master;
    QString linkField;
};
using ReportSources = QHash<QString, ReportSource>;

} // namespace plat
