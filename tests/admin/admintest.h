#pragma once
// Helpers of the operator and rights tests: stored operators, and waiting for the program to be
// told to end.
#include "dataset.h"
#include "dbware.h"
#include "passwordhash.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace admintest {

// An operator row as the operator window stores it; a plain password as an older database held it.
inline void addOperator(const QString& code, const QString& name, const QString& id, const QString& password,
                        bool hashed = true)
{
    plat::Dataset q(QStringLiteral("addOperator"), &dbhouse->adoacccon);
    q.setSql(QStringLiteral("insert into userk(dm,loginuser,userid,pd,yfjejx,ckmc) values(:dm,:n,:id,:pd,1,'')"));
    q.setText(QStringLiteral("dm"), code);
    q.setText(QStringLiteral("n"), name);
    q.setText(QStringLiteral("id"), id);
    q.setText(QStringLiteral("pd"), hashed ? plat::hashPassword(password) : password);
    q.execSql();
}

inline void grant(const QString& code, const QStringList& items)
{
    plat::Dataset q(QStringLiteral("grant"), &dbhouse->adoacccon);
    for (const QString& item : items) {
        q.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(:c,:f,:f2)"));
        q.setText(QStringLiteral("c"), code);
        q.setText(QStringLiteral("f"), item);
        q.setText(QStringLiteral("f2"), item);
        q.execSql();
    }
}

// Runs the message loop until something tells the program to end: 0 then, 7 when nothing did
// within the time given.
inline int runUntilExit(int milliseconds = 10000)
{
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    fallback.start(milliseconds);
    return QCoreApplication::exec();
}

} // namespace admintest
