// The text of a stored number: at most 15 significant digits as printf's %.15g gives them, the
// exponent written as in the clerks' spreadsheets (1E15, 1.5E-7), across the formatter's paths;
// and the text of a date.
#include "fieldtext.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

// %.15g with its exponent rewritten ("1e+15" -> "1E15", "1.5e-07" -> "1.5E-7").
QString reference(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    QString exponent = text.mid(e + 1);
    const bool negative = exponent.startsWith(u'-');
    exponent.remove(0, 1); // the sign
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
        exponent.remove(0, 1);
    return text.left(e) + QStringLiteral("E") + (negative ? QStringLiteral("-") : QString()) + exponent;
}

TEST(FloatText, CasesAcrossThePaths)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {12, "12"},                                 // money: whole
        {-3.5, "-3.5"},                             // money: one decimal
        {1234567.89, "1234567.89"},                 // money: cents
        {9999999999999.99, "9999999999999.99"},     // the largest money value printed as cents
        {0.1 + 0.2, "0.3"},                         // the exact 15-digit conversion
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},             // rounded, not cut
        {3.14159, "3.14159"},                       // shortest digits in fixed notation
        {0.001234, "0.001234"},
        {0.0001, "0.0001"},                         // the smallest exponent still fixed
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {123456789012345.0, "123456789012345"},     // 15 digits stay fixed
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {-2.5e100, "-2.5E100"},
        {5e-324, "4.94065645841247E-324"},          // subnormal
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::floatText(c.value), QString::fromLatin1(c.text)) << c.text;
        if (c.value != 0) {
            EXPECT_EQ(plat::floatText(c.value), reference(c.value)) << c.text;
        }
    }
    EXPECT_EQ(plat::fieldText(QVariant(2.5), plat::FieldKind::Float), "2.5");
    EXPECT_EQ(plat::fieldText(QVariant(), plat::FieldKind::Float), "");
}

TEST(FloatText, AgreesWithPrintfOnRandomValuesOfEveryMagnitude)
{
    QRandomGenerator random(20240520);
    for (int i = 0; i < 200000; ++i) {
        double value = 0;
        switch (i % 4) {
        case 0: value = double(qint64(random.bounded(2000000000)) - 1000000000) / 100; break;  // money
        case 1: value = (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-8, 20)); break;
        case 2: value = double(random.bounded(1000000)) / 1000; break;                            // quantities
        case 3: {
            const quint64 bits = random.generate64();
            std::memcpy(&value, &bits, sizeof value); // any finite double
            if (!std::isfinite(value))
                continue;
            break;
        }
        }
        if (value == 0)
            continue;
        ASSERT_EQ(plat::floatText(value), reference(value)) << QString::number(value, 'g', 17).toStdString();
    }
}

// Money: two decimals, and every decimal the stored amount holds beyond them; never rounded to a
// figure the amount does not hold, never in exponent notation.
TEST(MoneyText, TwoDecimalsAndAllTheStoredAmountHolds)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {800, "800.00"},
        {800.1, "800.10"},
        {800.125, "800.125"},
        {0.005, "0.005"},
        {-12.5, "-12.50"},
        {1e9 + 0.01, "1000000000.01"},
        {0, "0.00"},
        {-0.0, "0.00"},
        {0.1 + 0.2, "0.30"},           // the 15-digit text, not the binary tail
        {1e15, "1000000000000000.00"}, // the float text's "1E15" written out
        {-2.5e16, "-25000000000000000.00"},
        {1.5e-7, "0.00000015"},
        {12345678901.234, "12345678901.234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::moneyText(c.value), c.text) << c.text;
        QString scratch;
        EXPECT_EQ(plat::decimalsTextView(c.value, plat::MoneyDecimals, scratch).toString(), c.text) << c.text;
    }
}

// A float that is no figure (a NaN another program stored, an overflowed quotient) shows as
// nothing in every text a cell, box, label, sum or print takes, never as "nan" or "inf".
TEST(FloatText, NoFigureShowsAsNothing)
{
    for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(plat::floatText(v), "");
        EXPECT_EQ(plat::moneyText(v), "");
        EXPECT_EQ(plat::fieldText(QVariant(v), plat::FieldKind::Float), "");
        for (const int decimals : {plat::MoneyDecimals, -1, 0, 2}) {
            QString scratch = "x";
            EXPECT_EQ(plat::decimalsTextView(v, decimals, scratch).toString(), "") << decimals;
        }
    }
}

TEST(DateText, FourDigitYearsOwnPathOthersAsTheLocaleWritesThem)
{
    const QDate cases[] = {QDate(1, 1, 1),    QDate(-1, 12, 31), QDate(9999, 12, 31), QDate(10000, 1, 1),
                           QDate(2000, 2, 29), QDate(1900, 3, 1), QDate(2024, 12, 31), QDate(1970, 1, 1)};
    for (const QDate& d : cases)
        EXPECT_EQ(plat::dateText(d), QLocale::c().toString(d, u"yyyy-MM-dd")) << d.toJulianDay();
    EXPECT_EQ(plat::dateText(QDate(1, 1, 1)), "0001-01-01");
    EXPECT_EQ(plat::dateText(QDate()), "");
}

} // namespace
