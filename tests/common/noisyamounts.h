#pragma once
#include "fieldtext.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>

// 3,000 amounts of the given decimals (up to 99999.99 or .999) whose sum as doubles, added in
// their order, reads other than their decimal sum: the first such set from the seeds, so a sum
// that is not rounded meets the noise (149780102.349999 for 149780102.35).
struct NoisyAmounts {
    QList<QString> amounts; // as typed, with their decimals
    QString exact;          // their decimal sum

    static NoisyAmounts make(int decimals)
    {
        const qint64 scale = qint64(std::llround(std::pow(10.0, decimals)));
        for (quint32 seed = 1;; ++seed) {
            QRandomGenerator random(seed);
            NoisyAmounts a;
            qint64 total = 0;
            double plain = 0;
            for (int i = 0; i < 3000; ++i) {
                const qint64 units = random.bounded(int(100000 * scale));
                total += units;
                plain += double(units) / double(scale);
                a.amounts << QString::number(double(units) / double(scale), 'f', decimals);
            }
            a.exact = QString::number(total / scale) + u'.' + QString::number(total % scale).rightJustified(decimals, u'0');
            if (plat::moneyText(plain) != plat::moneyText(a.exact.toDouble()))
                return a;
        }
    }

    // Inserts one row per amount, rowText(index, amount) giving the row's values, in statements
    // of 300 rows.
    void insert(const std::function<void(const QString&)>& exec, const QString& head,
                const std::function<QString(int, const QString&)>& rowText) const
    {
        QStringList rows;
        for (int i = 0; i < amounts.size(); ++i) {
            rows << rowText(i, amounts.at(i));
            if (rows.size() == 300 || i == amounts.size() - 1) {
                exec(head + rows.join(u','));
                rows.clear();
            }
        }
    }
};
