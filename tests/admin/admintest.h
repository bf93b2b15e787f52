#pragma once
// Helpers of the operator and rights tests: stored operators, answering a modal window from a
// timer, and waiting for the program to be told to end.
#include "dataset.h"
#include "dbware.h"
#include "passwordhash.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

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

// Acts on the next modal window of type T once it is open (a dialog the code under test runs
// with exec()). The returned object keeps polling until then; keep it alive for the call.
template <typename T>
std::unique_ptr<QTimer> whenModal(std::function<void(T*)> act)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, t, [t, act] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            t->stop();
            act(w);
        }
    });
    timer->start();
    return timer;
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
