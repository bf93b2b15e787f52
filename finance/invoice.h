#pragma once
#include <QDate>
#include <QString>

namespace fin {

// One invoice of the register, its values converted from the editor's boxes.
struct Invoice {
    QString fplb, fplx, dwmc;
    QDate kprq;
    QString fpdm, fphm;
    double bhsje = 0, sl = 0, se = 0, jshj = 0;
    QString bzsm;
    QString djh; // the register number shown in the editor
};

// Stores a new invoice under its register number, in one transaction. A number that another
// editor stored meanwhile is never replaced: the next free number is drawn instead. Returns the
// number stored.
QString InsertInvoice(const Invoice& invoice);

// Replaces the invoice with the same register number (delete and insert in one transaction):
// the invoice keeps its number and gets a new iid.
void ReplaceInvoice(const Invoice& invoice);

} // namespace fin
