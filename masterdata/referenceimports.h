#pragma once
#include "sheetimport.h"

namespace md {

// The row statements of the three reference imports: each data row replaces the stored
// record with the same key (external fleet plate, driver name, part name and model).
SheetImport externalVehicleImport(); // w_wdclxxb
SheetImport driverImport();          // w_jsyb
SheetImport partImport();            // jf_spmcbd

} // namespace md
