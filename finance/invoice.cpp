/*
 * Writes invoices into cl_fpb. insertRow binds every Invoice field and a given register number
 * onto the shared insert dataset and runs it. InsertInvoice drives it through StoreWithNewNumber,
 * so a number that is already taken gives way to a newly drawn one. ReplaceInvoice deletes the row
 * with the same number before inserting again. Each write opens a transaction on adoacccon, and
 * commit is reached only when no step throws.
 */
#include "invoice.h"

#include "dbware.h"
#include "docnumber.h"

using namespace Qt::StringLiterals;

namespace fin {

namespace {

void insertRow(const Invoice& v, const QString& djh)
{
    plat::Dataset& qins = *dbhouse->qins;
    qins.close();
    qins.setSql(u"insert into cl_fpb(fplb,fplx,dwmc,kprq,fpdm,fphm,bhsje,sl,se,jshj,bzsm,djh)"_s
                u" values(:fplb,:fplx,:dwmc,:kprq,:fpdm,:fphm,:bhsje,:sl,:se,:jshj,:bzsm,:djh) "_s);
    qins.setText(u"fplb"_s, v.fplb);
    qins.setText(u"fplx"_s, v.fplx);
    qins.setText(u"dwmc"_s, v.dwmc);
    qins.setDate(u"kprq"_s, v.kprq);
    qins.setText(u"fpdm"_s, v.fpdm);
    qins.setText(u"fphm"_s, v.fphm);
    qins.setNumber(u"bhsje"_s, v.bhsje);
    qins.setNumber(u"sl"_s, v.sl);
    qins.setNumber(u"se"_s, v.se);
    qins.setNumber(u"jshj"_s, v.jshj);
    qins.setText(u"bzsm"_s, v.bzsm);
    qins.setText(u"djh"_s, djh);
    qins.execSql();
}

} // namespace

QString InsertInvoice(const Invoice& invoice)
{
    plat::Transaction transaction(dbhouse->adoacccon);
    // The editor's number is offered only on the first call and only when it is filled; each
    // further call draws NextFPNumber.
    bool first = true;
    const QString stored = StoreWithNewNumber(
        dbhouse->adoacccon,
        [&] {
            // The number the editor shows, unless it is taken.
            const QString number = first && !invoice.djh.isEmpty() ? invoice.djh : NextFPNumber();
            first = false;
            return number;
        },
        [&](const QString& number) { insertRow(invoice, number); });
    transaction.commit();
    return stored;
}

void ReplaceInvoice(const Invoice& invoice)
{
    plat::Transaction transaction(dbhouse->adoacccon);
    plat::Dataset& qup = *dbhouse->qup;
    qup.close();
    qup.setSql(u"delete from cl_fpb where djh= :djh "_s);
    qup.setText(u"djh"_s, invoice.djh);
    qup.execSql();
    insertRow(invoice, invoice.djh);
    transaction.commit();
}

} // namespace fin
