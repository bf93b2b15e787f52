#pragma once
#include <QString>

// Removes a wrongly typed transport order: its lines and its head, in one transaction. An order
// that money or a statement already refers to is refused with a message (plat::UserError),
// nothing deleted: a receipt or payment in the ledger that names it, or a saved statement that
// would show more orders alike (customer, day, plate and places) than would be left stored.
// Receipts booked at the same moment elsewhere take turns with the delete on the order
// (ledger::HoldOrder), so the ledger never keeps a receipt without its order.
void DeleteTransportOrder(const QString& djh);
