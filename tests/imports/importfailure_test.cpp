// Imports whose database fails under them: on SQLite a full disk takes the whole transaction back
// by itself, on PostgreSQL a lost connection takes it with it. Either way nothing of the import
// may stay and the clerk is told so; a first import and a re-import of both kinds of import.
#include "clock.h"
#include "dbware.h"
#include "drjsy.h"
#include "dyzl.h"
#include "workbooktest.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

class ImportFailureTest : public WorkbookTest {
protected:
    void TearDown() override { plat::releaseClock(); }

    // Every stored row of the table, every column, in iid order.
    QStringList table(const QString& name)
    {
        QSqlQuery q(dbhouse->adoacccon.database());
        EXPECT_TRUE(q.exec("select * from " + name + " order by iid"));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            rows << cells.join('|');
        }
        return rows;
    }

    // From the next statement on, the database fails the import the way it fails in the field.
    void failTheDatabase(const QString& table)
    {
        if (TestSystem::postgres()) {
            // The connection ends under the import's first insert, as in a server restart.
            sys.exec("create function end_session() returns trigger language plpgsql as $$ begin "
                     "perform pg_terminate_backend(pg_backend_pid()); return new; end $$");
            sys.exec("create trigger end_session before insert on " + table + " for each statement execute function end_session()");
        } else {
            // A full disk: the write-ahead log, emptied, may not grow past 128 KB (nor may any
            // other file of the program). SQLite then takes the whole transaction back by itself.
            std::signal(SIGXFSZ, SIG_IGN);
            dbhouse->adoacccon.run("pragma wal_checkpoint(truncate)");
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &m_limit), 0);
            rlimit full = m_limit;
            full.rlim_cur = 128 * 1024;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        }
    }
    void mendTheDatabase(const QString& table)
    {
        if (TestSystem::postgres()) {
            sys.exec("drop trigger end_session on " + table);
            sys.exec("drop function end_session()");
        } else {
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &m_limit), 0);
        }
    }
    rlimit m_limit{};

    QList<Cells> drivers(int count, const QString& phone)
    {
        QList<Cells> rows = {{"司机姓名", "性别", "联系电话", "身份证号", "家庭住址", "备注说明"}};
        for (int i = 0; i < count; ++i)
            rows.append({QStringLiteral("司机%1").arg(i), "男", phone, QString(18, '4'), QString(40, u'区'), QString(60, u'注')});
        return rows;
    }
    QList<Cells> customers(int count, const QString& address)
    {
        QList<Cells> rows = {{"客户姓名", "性别", "出生日期", "手机号码", "地址", "负责员工"}};
        for (int i = 0; i < count; ++i)
            rows.append({QStringLiteral("客户%1").arg(i), "女", "19800315", "13900000000", address + QString(40, u'路'), "刘芳"});
        return rows;
    }

    // Runs the import of the workbook through its window; the last message the clerk saw.
    QString importDrivers(const QString& path)
    {
        TFormdrjsy dialog;
        sys.answers.files.append({path, 0});
        dialog.BitBtn1Click();
        return sys.answers.lastText();
    }
    QString importCustomers(const QString& path)
    {
        TFormdyzl window;
        sys.answers.answers.append(true);
        sys.answers.files.append({path, 0});
        window.spSkinButton2Click();
        return sys.answers.lastText();
    }
};

TEST_F(ImportFailureTest, AnImportTheDatabaseFailsLeavesEveryTableAsItWasAndSaysSo)
{
    plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    const struct {
        const char* title;
        QString table;
        std::function<QList<Cells>(int count, const QString& variant)> rows;
        std::function<QString(const QString& path)> run;
        QString done;
    } imports[] = {
        {"drivers", "w_jsyb", [&](int n, const QString& v) { return drivers(n, v); },
         [&](const QString& path) { return importDrivers(path); }, "导入成功"},
        {"customers", "jf_khzlb", [&](int n, const QString& v) { return customers(n, v); },
         [&](const QString& path) { return importCustomers(path); }, "导入成功！"},
    };
    for (const auto& import : imports) {
        const QString small = workbook("small.xls", import.rows(30, "旧"));
        const QString large = workbook("large.xls", import.rows(3000, "新"));
        for (const bool again : {false, true}) {
            const std::string title = std::string(import.title) + (again ? ", imported again" : ", first import");
            sys.exec("delete from " + import.table);
            if (again) {
                ASSERT_EQ(import.run(small), import.done) << title;
            }
            const QStringList before = table(import.table);

            failTheDatabase(import.table);
            sys.answers.clear();
            const QString told = import.run(large);
            mendTheDatabase(import.table);

            const QStringList after = table(import.table);
            EXPECT_TRUE(after == before) << title << ": " << after.size() << " rows stored, " << before.size() << " before";
            ASSERT_FALSE(sys.answers.messages.isEmpty()) << title;
            EXPECT_EQ(sys.answers.messages.last().kind, plat::Message::Error) << title;
            EXPECT_TRUE(told.startsWith("数据导入失败：")) << title << ": " << told.toStdString(); // no row to blame
            EXPECT_TRUE(told.contains("本次导入的数据已全部撤销")) << title << ": " << told.toStdString();
            EXPECT_TRUE(told.contains(TestSystem::postgres() ? "连接已断开" : "磁盘已满")) << title << ": " << told.toStdString();

            // With the database well again the same workbook imports whole.
            sys.answers.clear();
            EXPECT_EQ(import.run(large), import.done) << title;
            EXPECT_EQ(sys.scalar("select count(*) from " + import.table), "3000") << title;
        }
    }
}

} // namespace
