#include "listexport.h"

namespace md {

// The services layer's list export is not part of the build yet; these two calls are where the
// list windows reach it.
void exportListToXls(QWidget*, plat::ListGrid*)
{
}

void exportGridToExcel(QWidget*, plat::ListGrid*)
{
}

} // namespace md
