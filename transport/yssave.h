#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

// Storing and loading whole trips: the order editor's save of its buffer and its load of a
// stored trip, kept apart from the window so that both read top to bottom.

// The header values of the editor, already converted.
struct TripHeader {
    QDate djrq;
    int nf = 0;
    int yf = 0;
    QString skr;
    QString zdjh;
    // A window opened for a new trip never replaces or updates a stored order.
    bool modifying = false;
    // 收款金额 of each stored order as it was loaded, by order number.
    QHash<QString, double> loadedReceived;
};

struct TripSaveResult {
    bool lastWasStored = false; // the last line walked was a stored order (a modification)
    QStringList numbers;        // the order number of each line, in buffer order
    QString zdjh;               // the whole-trip number stored (a taken one gives way)
};

// Drops the buffer's blank rows: every row without a goods name.
void DropBlankLines();

// Stores every line of the local buffer w_ysmxb (blank rows already dropped) as a transport
// order: line, head, the order's own receipt and its money recomputed from the ledger, in one
// server transaction. Nothing is written when anything fails; plat::UserError and plat::DbError
// tell why. The buffer is left as it was.
TripSaveResult SaveTrip(const TripHeader& header);

// The header values of the stored line a trip is opened from.
struct StoredTripHeader {
    QDate djrq;
    int nf = 0;
    int yf = 0;
    QString zdjh;
    QString cphm;
    double yskje = 0;
    double wskje = 0;
    QString skr;
};

// Fills the local buffer with every stored line of the whole trip, in entry order, followed by
// 30 blank rows carrying the whole-trip number; one server read and one local transaction.
// Returns 收款金额 of each loaded order by its number.
QHash<QString, double> LoadTripIntoBuffer(const QString& zdjh);
