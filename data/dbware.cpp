#include "dbware.h"

#include "apppaths.h"
#include "decimalsum.h"
#include "global.h"
#include "schemaversion.h"

#include <QCoreApplication>

Tdbhouse* dbhouse = nullptr;

QString OperatorCode = QStringLiteral("admin");
QString OperatorName;
QString OperatorId = QStringLiteral("001");
QString OperatorPassword;
QString OperatorWarehouse;
bool LoginSucceeded = false;
qint64 CurrentRowId = 0;
int ChildWindowTop = 0;
int ChildWindowLeft = 0;
bool VehicleSourceFlag = true;
QString CurrentOrderNumber;

Tdbhouse::Tdbhouse()
{
    setObjectName(QStringLiteral("dbhouse"));
#define DBHOUSE_SERVER(n) n = new plat::Dataset(QStringLiteral(#n), &adoacccon, this);
#define DBHOUSE_LOCAL(n) n = new plat::Dataset(QStringLiteral(#n), &bdado, this);
    DBHOUSE_SERVER_DATASETS(DBHOUSE_SERVER)
    DBHOUSE_LOCAL_DATASETS(DBHOUSE_LOCAL)
#undef DBHOUSE_SERVER
#undef DBHOUSE_LOCAL
    adoacccon.setReopenCheck(stopUnlessUsable);
}

Tdbhouse::~Tdbhouse()
{
    // The datasets' prepared statements go before the connections they were prepared on.
    qDeleteAll(findChildren<plat::Dataset*>(QString(), Qt::FindDirectChildrenOnly));
    if (dbhouse == this)
        dbhouse = nullptr;
}

double Tdbhouse::LocalSum(const QString& sql)
{
    // Rounded to its addends' decimals, as a list rounds its footer.
    qsumbd->close();
    qsumbd->open(plat::roundedSumsStatement(sql));
    const int column = qsumbd->fieldIndex(QStringLiteral("expr1001"));
    const double total = qsumbd->isEmpty() || qsumbd->isNullAt(0, column) ? 0.0 : qsumbd->numberOrZeroAt(0, column);
    qsumbd->close();
    return total;
}

plat::ReportSources Tdbhouse::reportDatasets() const
{
    // The report datasets that templates name; a print reads its print table when it is
    // prepared, in the order the rows were written. The statement lines and the return bill's
    // goods lines belong to their head by zdjh.
    return {
        {QStringLiteral("qkdst_s"), {qkdst, QStringLiteral("select * from w_pcbdy order by iid"), {}, {}}},
        {QStringLiteral("qkhdb_s"), {qkh, QStringLiteral("select * from tb_khb order by iid"), {}, {}}},
        {QStringLiteral("qdddb_s"), {qdd, QStringLiteral("select * from tb_mxb order by iid"), QStringLiteral("qkhdb_s"), QStringLiteral("zdjh")}},
    };
}

QString Tdbhouse::localDatabasePath()
{
    return plat::programDir() + QStringLiteral("/dat/tqvdemo.db");
}

QString Tdbhouse::embeddedServerDatabasePath()
{
    return plat::programDir() + QStringLiteral("/dat/mbtqdb.db");
}

// A database left half made by an interrupted set-up, of another version, or (on a server)
// sorting Chinese by its bytes is refused with the reason.
bool Tdbhouse::usableSchema(plat::Connection& connection, bool server, QString* error)
{
    const QString problem = schema::problem(connection, server);
    if (problem.isEmpty())
        return true;
    connection.close();
    if (error)
        *error = problem;
    return false;
}

bool Tdbhouse::OpenLocalDatabase(QString* error)
{
    plat::ConnectionParams p;
    p.backend = plat::Backend::Sqlite;
    p.file = localDatabasePath();
    return bdado.open(p, error) && usableSchema(bdado, false, error);
}

plat::ConnectionParams Tdbhouse::serverParams(const QString& serverName) const
{
    plat::ConnectionParams p;
    const TGlobal* s = GlobalSettings;
    if (!s || s->server_type.trimmed().compare(QLatin1String("postgres"), Qt::CaseInsensitive) != 0) {
        p.backend = plat::Backend::Sqlite;
        p.file = embeddedServerDatabasePath();
        return p;
    }
    p.backend = plat::Backend::Postgres;
    p.host = serverName.trimmed();
    bool ok = false;
    const int port = s->server_port.trimmed().toInt(&ok);
    p.port = ok && port > 0 && port < 65536 ? port : 10042;
    p.database = s->server_db.trimmed();
    p.user = s->server_user;
    p.password = s->server_password;
    return p;
}

bool Tdbhouse::OpenServerDatabase(const QString& serverName, QString* error)
{
    m_serverParams = serverParams(serverName);
    m_serverParamsSet = true;
    return adoacccon.open(m_serverParams, error) && usableSchema(adoacccon, true, error);
}

void Tdbhouse::ReconnectIfServerLost()
{
    if (!serverConnected())
        EnsureServerConnection();
}

void Tdbhouse::EnsureServerConnection()
{
    if (!m_serverParamsSet)
        m_serverParams = serverParams(GlobalSettings ? GlobalSettings->server_name : QString());
    adoacccon.close();
    if (!adoacccon.open(m_serverParams))
        return;
    try {
        stopUnlessUsable(adoacccon);
    } catch (const plat::DbError&) {
        adoacccon.close(); // not read: the caller's next statement says why
    }
}

namespace {
std::function<void(const QString&)>& serverRefusalShown()
{
    static std::function<void(const QString&)> show;
    return show;
}
} // namespace

void Tdbhouse::setServerRefusalShown(std::function<void(const QString& problem)> show)
{
    serverRefusalShown() = std::move(show);
}

// A reconnect finds the server database by its name only: a switch may have put a restored
// database of another version in its place, whose tables this program's saves do not fit. The
// program then ends as the login would have ended it, and nothing more reaches that database.
QString Tdbhouse::stopUnlessUsable(plat::Connection& connection)
{
    const QString problem = schema::readProblem(connection, true);
    if (problem.isEmpty())
        return {};
    connection.close();
    if (serverRefusalShown())
        serverRefusalShown()(problem);
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    throw plat::ProgramEnding();
}
