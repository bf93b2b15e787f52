#pragma once
// The set-up of transport tests: orders stored as the trip editor leaves them, and lines typed
// into an editor's line buffer as its grid posts them.
#include "editbuffer.h"
#include "testsystem.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <optional>

// One stored order: its line (w_ysmxb) and its head (w_yshzb) under one number. Only what is
// given is written; the rest stays NULL.
struct StoredOrder {
    QString djh, zdjh, khmc, cphm;
    QString djrq; // yyyy-MM-dd
    std::optional<int> nf, yf;
    std::optional<double> income;      // zsrje on the line, srje on the head
    std::optional<double> expense;     // zzcje, zcje
    std::optional<double> profit;      // btllje, llje
    std::optional<double> wage;        // gzje
    std::optional<double> received;    // yskje
    std::optional<double> outstanding; // wskje
    std::optional<double> freight;     // yfje, on the line only
    QString hwmc;
    std::optional<int> lineKind;       // jldjlx, on the line only
};

inline void storeOrder(TestSystem& sys, const StoredOrder& o)
{
    QStringList lineColumns, headColumns, lineValues, headValues;
    auto put = [&](const char* line, const char* head, const QString& value) {
        if (line) {
            lineColumns << QLatin1String(line);
            lineValues << value;
        }
        if (head) {
            headColumns << QLatin1String(head);
            headValues << value;
        }
    };
    auto text = [&](const char* column, const QString& value) {
        if (!value.isEmpty())
            put(column, column, QLatin1Char('\'') + value + QLatin1Char('\''));
    };
    auto number = [&](const char* line, const char* head, const auto& value) {
        if (value)
            put(line, head, QString::number(*value, 'g', 15));
    };
    text("djh", o.djh);
    text("zdjh", o.zdjh);
    text("khmc", o.khmc);
    text("cphm", o.cphm);
    if (!o.djrq.isEmpty())
        put("djrq", "djrq", QLatin1Char('\'') + o.djrq + QStringLiteral(" 00:00:00'"));
    number("nf", "nf", o.nf);
    number("yf", "yf", o.yf);
    number("zsrje", "srje", o.income);
    number("zzcje", "zcje", o.expense);
    number("btllje", "llje", o.profit);
    number("gzje", "gzje", o.wage);
    number("yskje", "yskje", o.received);
    number("wskje", "wskje", o.outstanding);
    number("yfje", nullptr, o.freight);
    text("hwmc", o.hwmc);
    number("jldjlx", nullptr, o.lineKind);
    sys.exec(QStringLiteral("insert into w_ysmxb(%1) values(%2)").arg(lineColumns.join(','), lineValues.join(',')));
    sys.exec(QStringLiteral("insert into w_yshzb(%1) values(%2)").arg(headColumns.join(','), headValues.join(',')));
}

// A line typed into the buffer, field by field, then posted as the grid posts it.
inline void typeLine(plat::EditBufferModel& buffer, int row, const QList<QPair<QString, QVariant>>& values)
{
    for (const auto& [field, value] : values)
        buffer.setValue(row, field, value);
    buffer.post(row);
}
