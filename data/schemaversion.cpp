/*
 * Sorts an open database into a state by its tables and its version mark, then turns that state
 * into the clerk's message explaining why the program cannot use it. inspect lists the tables
 * through a short-lived Dataset on the given connection. It reads the mark when present, and
 * otherwise judges completeness from tables the set-up creates. readProblem maps the state to text
 * and, only for a current database, also checks that text sorts in pinyin order. problem wraps
 * readProblem so that a read failure gives its DbError text instead of throwing.
 */
#include "schemaversion.h"

#include "dataset.h"
#include "dberror.h"

namespace schema {
namespace {
// SQLite's own tables (names starting with sqlite) are left out, and on PostgreSQL only base
// tables of the current schema count, so views or other schemas do not make an empty database look
// used.
QStringList tableNames(plat::Connection& c)
{
    plat::Dataset q(QStringLiteral("schema-tables"), &c);
    q.open(c.backend() == plat::Backend::Sqlite
               ? QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite%'")
               : QStringLiteral("select table_name as name from information_schema.tables "
                                "where table_schema = current_schema() and table_type = 'BASE TABLE'"));
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("name"));
    return out;
}

qint64 scalar(plat::Connection& c, const QString& sql)
{
    plat::Dataset q(QStringLiteral("schema-scalar"), &c);
    q.open(sql);
    // Reads the first column whatever its name; an empty result gives 0.
    return q.isEmpty() ? 0 : q.asInteger(q.fieldName(0));
}
} // namespace

QString markTable()
{
    return QStringLiteral("schema_version");
}

QStringList markStatements()
{
    return {QStringLiteral("CREATE TABLE schema_version (version integer NOT NULL)"),
            QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(kCurrentVersion)};
}

Inspection inspect(plat::Connection& c, bool server)
{
    Inspection out;
    out.tables = tableNames(c);
    // No tables leaves the default state Empty with version 0.
    if (out.tables.isEmpty())
        return out;
    if (out.tables.contains(markTable())) {
        // A mark of 0 or below counts as Incomplete; with kCurrentVersion 2, a mark of 1 gives
        // Older and 3 gives Newer.
        out.version = int(scalar(c, QStringLiteral("select max(version) as v from schema_version")));
        out.state = out.version <= 0                ? State::Incomplete
                    : out.version < kCurrentVersion ? State::Older
                    : out.version > kCurrentVersion ? State::Newer
                                                    : State::Current;
        return out;
    }
    // Before the mark, the server's tables and option rows came in one transaction and the
    // administrator after them; the local tables came in one transaction.
    const bool complete = server ? out.tables.contains(QStringLiteral("userk")) &&
                                       scalar(c, QStringLiteral("select count(*) as n from userk")) > 0
                                 : out.tables.contains(QStringLiteral("tb_mxb"));
    out.state = complete ? State::Older : State::Incomplete;
    return out;
}

bool pinyinOrdering(plat::Connection& c)
{
    if (c.backend() == plat::Backend::Sqlite)
        return true;
    // By their bytes these names sort 张 < 李 < 阿; by pinyin 阿 (a) < 李 (li) < 张 (zhang).
    return scalar(c, QStringLiteral("select case when '阿' < '李' and '李' < '张' then 1 else 0 end as ok")) == 1;
}

QString problem(plat::Connection& c, bool server)
{
    try {
        return readProblem(c, server);
    } catch (const plat::DbError& e) {
        return e.text();
    }
}

QString readProblem(plat::Connection& c, bool server)
{
    const Inspection found = inspect(c, server);
    switch (found.state) {
    case State::Empty:
        return QStringLiteral("数据库里还没有表：请先用 qcfleet-setup 建库");
    case State::Incomplete:
        return QStringLiteral("数据库不完整（建库没有做完）：请用 qcfleet-setup 重建或从备份恢复");
    case State::Older:
        return QStringLiteral("数据库是旧版本（%1，本程序需要 %2）：请先运行 qcfleet-setup --upgrade 升级")
            .arg(found.version)
            .arg(kCurrentVersion);
    case State::Newer:
        return QStringLiteral("数据库版本（%1）比本程序（%2）新：请先安装新版程序").arg(found.version).arg(kCurrentVersion);
    case State::Current:
        break;
    }
    // The ordering is checked only once the version is current, so an older or newer database
    // reports its version problem first.
    if (!pinyinOrdering(c))
        return QStringLiteral("数据库的排序规则不是拼音顺序（建库时没有用 ICU 区域 zh）：请按管理说明重建后恢复数据");
    return {};
}

} // namespace schema
