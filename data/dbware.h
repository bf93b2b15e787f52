#pragma once
#include "connection.h"
#include "dataset.h"
#include "reportsource.h"

#include <QObject>

#include <functional>
#include <QString>

class QWidget;

// Named datasets of the server database (adoacccon).
#define DBHOUSE_SERVER_DATASETS(X)                                                                         \
    X(qcx) X(qins) X(qup) X(qsum) X(qty) X(qdckh) X(qdcty) X(qdcsp)                                          \
    X(userk) X(pub) X(quserk) X(qy) X(funk) X(subfunk) X(yhgrant) X(qed) X(cx) X(qlsh) X(qck)                \
    X(qclgl) X(qjsycx) X(qdzcx) X(qjyzcx) X(qwxcgl) X(qpjgys) X(qkhzlcx) X(qspxxcx) X(qygcx) X(qspcx)        \
    X(qdel) X(qykxx) X(qczcx) X(qjycx) X(qhchz) X(qhcmx) X(qgzhz) X(qpcgl) X(qwxhz) X(qwxmx) X(qsrcx)        \
    X(qskmx) X(qzy) X(qckhzcx) X(qckmxcx) X(qz) X(qkhdxun) X(qzccx) X(qqtkz) X(qfpcx)

// Named datasets of the local database (bdado): edit buffers, working copies, print tables.
#define DBHOUSE_LOCAL_DATASETS(X)                                                                          \
    X(qcxbd) X(qinsbd) X(qupbd) X(qsumbd) X(qzbd)                                                            \
    X(qysmxbd) X(qfybd) X(qdcbd) X(qmttj) X(qsplsb) X(qwxmxbd) X(qglbd) X(qcwhzbd) X(qplhz) X(qplmx) X(qybd) \
    X(qkdst) X(qkh) X(qdd)

// The data module: both database connections and every named dataset of the program. Windows
// keep no connections or queries of their own.
class Tdbhouse : public QObject {
    Q_OBJECT
public:
    Tdbhouse();
    ~Tdbhouse() override;

    plat::Connection adoacccon{QStringLiteral("adoacccon")};
    plat::Connection bdado{QStringLiteral("bdado")};

#define DBHOUSE_DECLARE(n) plat::Dataset* n = nullptr;
    DBHOUSE_SERVER_DATASETS(DBHOUSE_DECLARE)
    DBHOUSE_LOCAL_DATASETS(DBHOUSE_DECLARE)
#undef DBHOUSE_DECLARE

    // The total a statement on the local database selects as expr1001 (its work tables), read
    // with qsumbd; 0 when there is none.
    double LocalSum(const QString& sql);

    // The report datasets of the print templates, by the names the templates use.
    plat::ReportSources reportDatasets() const;

    // The local database dat/tqvdemo.db beside the program. False (with the reason) when it is
    // missing or unusable; it is never created here.
    bool OpenLocalDatabase(QString* error = nullptr);
    static QString localDatabasePath();
    static QString embeddedServerDatabasePath();

    // The server database as the settings describe it, on the computer the clerk typed at
    // login. These parameters are kept for the reconnect.
    bool OpenServerDatabase(const QString& serverName, QString* error = nullptr);
    plat::ConnectionParams serverParams(const QString& serverName) const;
    // Reopens the server connection with exactly the parameters of the login. Failures are
    // swallowed: the caller's next statement reports them. A database the program cannot work
    // on (of another version) ends the program, as any reopen of the connection does.
    void EnsureServerConnection();
    // Before a window reads or writes the server: reconnects only when the connection is lost.
    void ReconnectIfServerLost();
    // Told why a reconnect found a server database the program cannot work on (another
    // version), before the program ends: the program shows it as the login would. Set once by
    // whoever shows the windows; unset, the program ends without a word.
    static void setServerRefusalShown(std::function<void(const QString& problem)> show);
    // The connection is there and answers (a lost server counts as closed).
    bool serverConnected() { return adoacccon.connected(); }

private:
    static bool usableSchema(plat::Connection& connection, bool server, QString* error);
    static QString stopUnlessUsable(plat::Connection& connection);
    bool m_serverParamsSet = false;
    plat::ConnectionParams m_serverParams;
};

extern Tdbhouse* dbhouse;

// A dataset of the data module named by its member (&Tdbhouse::qty): a wrong name does not
// compile. Read it with dbhouse->*member.
using DatasetMember = plat::Dataset* Tdbhouse::*;

// Process-wide values of the current operator, set by the login.
extern QString OperatorCode;     // userk.dm
extern QString OperatorName;     // userk.loginuser
extern QString OperatorId;       // userk.userid: part of every document number
extern QString OperatorPassword; // kept as the login read it; used nowhere else
extern QString OperatorWarehouse;
extern bool LoginSucceeded;
// The iid of the row last clicked in a list grid; list windows re-find it after a change.
extern qint64 CurrentRowId;
// Where the operator, rights, parameter and similar windows place themselves.
extern int ChildWindowTop;
extern int ChildWindowLeft;
// True: the vehicle lookup searches own vehicles; false: external fleet vehicles.
extern bool VehicleSourceFlag;
// The transport order last clicked in the receivables window.
extern QString CurrentOrderNumber;
