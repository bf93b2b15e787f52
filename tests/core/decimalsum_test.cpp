// Sums as the clerk adds them: the decimals of an addend as it reads, the sum rounded to the
// largest of them, and the statement of a sum turned into the statement of its addends.
#include "decimalsum.h"
#include "fieldtext.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(DecimalSumTest, DecimalsAreThoseOfTheShownText)
{
    const struct {
        double value;
        int decimals;
    } cases[] = {{0, 0},       {12, 0},        {-3.5, 1},   {0.1, 1},         {0.25, 2},    {800.125, 3},
                 {0.1 + 0.2, 1}, {1e-7, 7},    {1.5e-7, 8}, {1234567.891, 3}, {1e20, 0},    {1e-300, 300},
                 {149780102.35, 2}, {-9999999999.99999, 5}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(plat::shownDecimals(c.value), c.decimals) << c.value;
}

// Random amounts of the given decimals whose exact decimal sum is known from their integer units.
void expectExactSum(int decimals, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    const double scale = std::pow(10.0, decimals);
    qint64 units = 0;
    plat::DecimalSum sum;
    double plain = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 n = qint64(random.bounded(10000000)) * 10 + random.bounded(10) - 2000000;
        units += n;
        sum.add(double(n) / scale);
        plain += double(n) / scale;
    }
    const QString exact = QString::number(units / qint64(scale)) + u'.'
                          + QString::number(std::abs(units % qint64(scale))).rightJustified(decimals, u'0');
    const QString signedExact = units < 0 && units > -qint64(scale) ? u'-' + exact : exact;
    EXPECT_EQ(sum.decimals(), decimals);
    EXPECT_EQ(plat::moneyText(sum.total()), plat::moneyText(signedExact.toDouble())) << seed;
    EXPECT_EQ(QString::number(sum.total(), 'f', decimals), signedExact) << seed;
    EXPECT_EQ(sum.total(), plat::roundedToDecimals(plain, decimals));
}

TEST(DecimalSumTest, ThousandsOfAmountsAddUpToTheirDecimalSum)
{
    for (quint32 seed = 1; seed <= 200; ++seed) {
        expectExactSum(2, 3000, seed);
        expectExactSum(3, 3000, seed);
    }
}

TEST(DecimalSumTest, RoundingLeavesWhatHasNoSuchDecimal)
{
    EXPECT_EQ(plat::roundedToDecimals(149780102.34999999, 2), 149780102.35);
    EXPECT_EQ(plat::roundedToDecimals(-0.30000000000000004, 1), -0.3);
    EXPECT_EQ(plat::roundedToDecimals(1e20 + 4096, 2), 1e20 + 4096);
    EXPECT_EQ(plat::roundedToDecimals(1e-300, 300), 1e-300);
    EXPECT_TRUE(std::isnan(plat::roundedToDecimals(std::numeric_limits<double>::quiet_NaN(), 2)));
    // A tiny addend asks for more decimals than the sum holds: the sum stays as added.
    plat::DecimalSum sum;
    for (double x : {149780102.35, 1e-300, 0.0})
        sum.add(x);
    EXPECT_EQ(plat::moneyText(sum.total()), "149780102.35");
    EXPECT_EQ(plat::DecimalSum().total(), 0);
}

TEST(DecimalSumTest, EachSumOfAStatementIsRoundedToItsAddends)
{
    const QString hkje = "cast(round(sum(cast(hkje as numeric)),max(scale(cast(hkje as numeric)))) as double precision)";
    EXPECT_EQ(plat::roundedSumsStatement("select sum(hkje) as expr1001 from dd_hkb where khmc like :k"),
              "select " + hkje + " as expr1001 from dd_hkb where khmc like :k");
    const QString ab = "cast(round(sum(cast(a*b as numeric)),max(scale(cast(a*b as numeric)))) as double precision)";
    EXPECT_EQ(plat::roundedSumsStatement("select summe, sum(a*b) as s from t"), "select summe, " + ab + " as s from t");
}

} // namespace
