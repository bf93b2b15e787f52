// The text of a stored number: at most 15 significant digits as printf's %.15g gives them,
// always in fixed notation (a value too small for 15 decimals shows as 0), across the
// formatter's paths; and the text of a date.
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

// %.15g written out where it would take an exponent: its digits padded with zeros for a large
// value, printf's own fifteen decimals for a small one.
QString reference(double value)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    const int exponent = text.mid(e + 1).toInt();
    if (exponent < 0) {
        std::snprintf(buffer, sizeof buffer, "%.15f", value);
        text = QString::fromLatin1(buffer);
        while (text.endsWith(u'0'))
            text.chop(1);
        text.chop(text.endsWith(u'.') ? 1 : 0);
        return text == u"-0" ? QStringLiteral("0") : text;
    }
    const bool negative = text.startsWith(u'-');
    QString digits = text.left(e).remove(u'-').remove(u'.');
    return (negative ? QStringLiteral("-") : QString()) + digits.leftJustified(exponent + 1, u'0');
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
        {0.00001, "0.00001"},                       // never in exponent form
        {1.5e-7, "0.00000015"},
        {1.23456789012345e-10, "0.000000000123457"}, // fifteen decimals
        {4e-16, "0"},                               // below them: 0
        {-4e-16, "0"},
        {1e-300, "0"},
        {5e-324, "0"},                              // subnormal
        {123456789012345.0, "123456789012345"},
        {1e15, "1000000000000000"},
        {1234567890123456.0, "1234567890123460"},   // 15 significant digits, then zeros
        {-2.5e20, "-250000000000000000000"},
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
        {1e-300, "0.00"},
        {-1e-300, "0.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::moneyText(c.value), c.text) << c.text;
        QString scratch;
        EXPECT_EQ(plat::decimalsTextView(c.value, plat::MoneyDecimals, scratch).toString(), c.text) << c.text;
    }
}

// Fixed decimals: a value below them is 0 with those decimals, never "-0.00" or an exponent.
TEST(DecimalsText, TinyValuesShowAsZeroWithTheColumnsDecimals)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {1e-300, 2, "0.00"}, {-1e-300, 2, "0.00"}, {-1e-300, 0, "0"}, {-0.004, 2, "0.00"},
        {-0.005, 3, "-0.005"}, {1e-300, -1, "0"}, {-1e-300, plat::MoneyDecimals, "0.00"}, {1e20, 2, "100000000000000000000.00"},
    };
    for (const auto& c : cases) {
        QString scratch;
        EXPECT_EQ(plat::decimalsTextView(c.value, c.decimals, scratch).toString(), c.text) << c.text;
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
