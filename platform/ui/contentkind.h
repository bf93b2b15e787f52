#pragma once
#include <QString>

class QFontMetrics;
class QWidget;

namespace plat {

// What a grid column or a box holds. The kind decides, in one place for the whole program, the
// room its text needs in the current font and how a number in it reads.
enum class ContentKind {
    Text,       // a short free text (a category, a state)
    Model,      // a vehicle type or a model (重型集装箱半挂车)
    Code,       // a short code (an operator's code)
    Date,       // 2026-12-31
    Year,       // 2026
    Month,      // 12
    DateTime,   // 2026-12-31 23:59:59
    Plate,      // a vehicle plate
    Vin,        // 17-character vehicle identification number
    IdNumber,   // 18-character identity card number
    CardNumber, // 19-digit fuel or bank card number
    Phone,      // mobile or fixed line with area code
    InvoiceCode,   // 12-digit invoice code
    InvoiceNumber, // invoice number, 20 digits on an electronic invoice
    Person,     // a person's name
    Name,       // a company, customer, station or place name
    Address,    // an address or a route
    Note,       // a remark
    Money,      // an amount: two decimals, more where the stored amount has them
    Tax,        // a tax worked out to seven decimals, read as money
    Litres,     // a fuel quantity
    Price,      // a unit price
    Count,      // a whole number
};

// The widest text of the kind that a clerk types or reads.
QString contentSample(ContentKind kind);
// The decimals a number of the kind shows with; -1: as stored (the field-text rules);
// MoneyDecimals: as money (moneyText).
int contentDecimals(ContentKind kind);
bool contentIsNumber(ContentKind kind);
// Codes and numbers that a clerk reads or compares whole (plates, card, invoice and phone
// numbers): a grid never cuts them.
bool contentIsIdentifier(ContentKind kind);
// A text that reads as one code whatever its column (a document number, a plate, an invoice or
// phone number): no space, a digit, and two thirds or more of it letters, digits and joining
// marks (-/_.) of a code.
bool readsAsIdentifier(QStringView text);
// Pixels the kind's widest text takes in this font (text only, no margins).
int contentTextWidth(ContentKind kind, const QFontMetrics& metrics);

// Declares what a box holds: the box takes its minimum width from its font for that text, and
// layout checks read the kind back.
void setBoxContent(QWidget* box, ContentKind kind);
// The declared kind of a box; Text when none was declared.
ContentKind boxContent(const QWidget* box);
bool hasBoxContent(const QWidget* box);
// A number as a box or label of the kind shows it: money as money, others as their decimals say.
QString contentNumberText(ContentKind kind, double value);
// Puts the number into a line edit or label as its declared kind shows it.
void setBoxNumber(QWidget* box, double value);
// The outer width a box needs to show the kind's widest text whole, frame and margins included.
int boxWidthFor(const QWidget* box, ContentKind kind);

} // namespace plat
