#pragma once
#include "dataset.h"

#include <QString>
#include <QStringList>

namespace plat {

// A read over many keys in one statement ("... where djh in (:d0,:d1,...)"): the marks for count
// values, and their binding once the dataset holds the statement.
QString listMarks(const QString& prefix, int count);
void bindList(Dataset& dataset, const QString& prefix, const QStringList& values);

} // namespace plat
