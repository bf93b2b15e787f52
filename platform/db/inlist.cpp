/*
 * Builds an IN list's marks and binds its values by the same prefix and index: listMarks("d", 3)
 * gives ":d0,:d1,:d2", and bindList sets d0 to d2.
 */
#include "inlist.h"

namespace plat {

QString listMarks(const QString& prefix, int count)
{
    QStringList marks;
    marks.reserve(count);
    for (int i = 0; i < count; ++i)
        marks << QLatin1Char(':') + prefix + QString::number(i);
    return marks.join(QLatin1Char(','));
}

void bindList(Dataset& dataset, const QString& prefix, const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i)
        dataset.setText(prefix + QString::number(i), values.at(i));
}

} // namespace plat
