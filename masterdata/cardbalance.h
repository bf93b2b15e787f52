#pragma once
#include <QDate>
#include <QString>

#include <optional>

// The fuel-card records and the card balance they move. Each function is one writing action:
// the record and its balance change are stored together or not at all, so a card's balance
// always agrees with its top-ups and refuellings.
namespace md {

// A fuel card as the card dialog saves it.
struct FuelCard {
    QString kh;
    QString klb;
    double ye = 0;
    QString bzsm;
    // The balance the dialog showed when it loaded this card: the save then applies only what
    // the clerk changed to the stored balance, keeping top-ups saved meanwhile.
    std::optional<double> shownYe;
};

// A top-up as the top-up dialog saves it.
struct TopUp {
    QDate drq;
    QString kh;
    QString klb;
    double czje = 0;
    QString jyzmc;
    QString bzsm;
};

// A refuelling as the refuelling dialog saves it.
struct Refuelling {
    QDate drq;
    QString cphm;
    QString sjxm;
    QString kh;
    QString klb;
    QString jygg;
    double jyje = 0;
    double jysl = 0;
    QString bzsm;
};

// Stores the card under its number, replacing the card with that number. The balance is the
// typed one, or for a card loaded into the dialog the stored balance moved by what the clerk
// changed (typed − shown). True when a stored card was replaced (a modification).
bool SaveFuelCard(const FuelCard& card);
// Stores the top-up and adds its amount to the balance of the card with its number (a number
// that no card has changes no balance).
void SaveTopUp(const TopUp& topUp);
// Removes the top-up with this iid and takes its amount off the card again. A top-up that is no
// longer stored (removed at another workstation meanwhile) changes nothing.
void DeleteTopUp(qint64 iid, const QString& kh, double czje);
// Stores the refuelling and takes its amount off the card's balance.
void SaveRefuelling(const Refuelling& refuelling);
// Removes the refuelling with this iid and gives its amount back to the card.
void DeleteRefuelling(qint64 iid, const QString& kh, double jyje);

} // namespace md
