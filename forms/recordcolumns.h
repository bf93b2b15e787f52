#pragma once
#include "dataset.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

namespace forms {

// One stored column of a document head with the member of the head's record that holds it: a
// date (stored at midnight), an amount or a text.
template <class Record>
struct RecordColumn {
    QString name;
    std::variant<QDate Record::*, double Record::*, QString Record::*> member;
};

template <class Record>
using RecordColumns = QList<RecordColumn<Record>>;

template <class Record>
QStringList recordNames(const RecordColumns<Record>& columns)
{
    QStringList names;
    for (const RecordColumn<Record>& c : columns)
        names << c.name;
    return names;
}

// The insert of a record into table, every column bound by its name.
template <class Record>
QString recordInsert(const QString& table, const RecordColumns<Record>& columns)
{
    const QStringList names = recordNames(columns);
    return QStringLiteral("insert into %1(%2) values(:%3)").arg(table, names.join(u','), names.join(QStringLiteral(",:")));
}

// Binds the record's values to the statement's parameters of the same names.
template <class Record>
void bindRecord(plat::Dataset& q, const RecordColumns<Record>& columns, const Record& record)
{
    for (const RecordColumn<Record>& c : columns) {
        if (auto date = std::get_if<QDate Record::*>(&c.member))
            q.setDateTime(c.name, QDateTime(record.**date, QTime(0, 0)));
        else if (auto number = std::get_if<double Record::*>(&c.member))
            q.setNumber(c.name, record.**number);
        else
            q.setText(c.name, record.*std::get<QString Record::*>(c.member));
    }
}

// The record as the dataset's current row holds it; an empty amount reads as 0.
template <class Record>
Record readRecord(const plat::Dataset& q, const RecordColumns<Record>& columns, Record record = {})
{
    for (const RecordColumn<Record>& c : columns) {
        if (auto date = std::get_if<QDate Record::*>(&c.member))
            record.**date = q.asDate(c.name);
        else if (auto number = std::get_if<double Record::*>(&c.member))
            record.**number = q.asFloat(c.name);
        else
            record.*std::get<QString Record::*>(c.member) = q.text(c.name);
    }
    return record;
}

} // namespace forms
