#pragma once
#include <QString>

#include <functional>

class QWidget;
namespace plat {
class Dataset;
}

// The transport orders whose plate or number matches the pattern (a LIKE pattern, "%...%"),
// offered in the order picker; take reads the chosen one (the current row of the picker's
// orders). When nothing matches the clerk is told so. The orders are closed afterwards.
void PickOrderByPlateOrNumber(QWidget* owner, const QString& pattern,
                              const std::function<void(const plat::Dataset& order)>& take);
