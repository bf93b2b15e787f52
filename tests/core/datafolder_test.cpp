// Two programs and the administrator on one data folder: a second program started from the
// same folder is refused before it touches the edit buffers of the first, and a restore is
// refused under a running program even when the lock file has been deleted.
#include "apppaths.h"
#include "clock.h"
#include "helperprocess.h"
#include "main.h"
#include "startup.h"
#include "testsystem.h"
#include "windows.h"
#include "xzclys.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

const char* kSecondProgram = "QCFLEET_SECOND_PROGRAM";

// The settings file a program started from the folder reads: the server of this test run.
void writeSettingsFile(const TestSystem& sys)
{
    QFile f(sys.programDir() + "/qcfleet.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const TGlobal& s = *sys.settings;
    if (TestSystem::postgres())
        f.write(QStringLiteral("[Judge]\r\nserver_type=postgres\r\nserver_name=%1\r\nserver_port=%2\r\nserver_db=%3\r\nserver_user=%4\r\n")
                    .arg(s.server_name, s.server_port, s.server_db, s.server_user)
                    .toUtf8());
    else
        f.write("[Judge]\r\n");
}

struct Finished {
    int rc = -1;
    QString out;
};

Finished runProcess(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        p.kill();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// The program's own start-up on the folder named in the environment, whose login opens the trip
// editor as 新增整趟运输单 does, then ends; what it met is printed for the test that started it.
int secondProgram()
{
    plat::setProgramFilePath(qEnvironmentVariable(kSecondProgram));
    plat::ScriptedAnswerer answers;
    plat::WindowRegistry::instance().setLogin([](QWidget*, plat::MainFrame&) {
        QString error;
        if (!dbhouse->OpenServerDatabase(GlobalSettings->server_name, &error)) {
            std::printf("server: %s\n", qPrintable(error));
            return;
        }
        LoginSucceeded = true;
        TFormxzclys editor;
        editor.BitBtn1Click();
        std::printf("editor opened\n");
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(7); });
    const int rc = runProgram();
    for (const QString& text : answers.texts())
        std::printf("message: %s\n", qPrintable(text));
    std::fflush(stdout);
    plat::WindowRegistry::instance().setLogin(nullptr);
    return rc;
}

const HelperProcess SecondProgram("second program on the folder", secondProgram);

// This test program started again as the second program on the folder.
Finished startSecondProgram(const TestSystem& sys)
{
    QProcessEnvironment env = HelperProcess::environment("second program on the folder");
    env.insert(kSecondProgram, sys.programFile());
    return runProcess(QCoreApplication::applicationFilePath(), {}, env);
}

} // namespace

TEST(DataFolder, ASecondProgramOnTheFolderIsRefusedAndTheFirstStoresItsLines)
{
    TestSystem sys;
    writeSettingsFile(sys);
    RunningProgramLocks first;
    QString error;
    ASSERT_TRUE(first.acquire(&error)) << qPrintable(error);

    plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    TFormxzclys editor;
    editor.BitBtn1Click();
    editor.show();
    for (int row = 0; row < 3; ++row) {
        editor.buffer()->setValue(row, "hwmc", QStringLiteral("货物%1").arg(row + 1));
        editor.buffer()->setValue(row, "zl", 1.0 + row);
        editor.buffer()->post(row);
    }

    const Finished second = startSecondProgram(sys);
    EXPECT_TRUE(second.out.contains("message: 这个程序已经在运行")) << qPrintable(second.out);
    EXPECT_EQ(second.rc, 1) << qPrintable(second.out);
    EXPECT_FALSE(second.out.contains("editor opened")) << qPrintable(second.out);

    editor.findChild<QPushButton*>("BitBtn2")->click();
    EXPECT_EQ(sys.answers.texts(), QStringList{"新增成功"});
    EXPECT_EQ(sys.scalar("select count(*) from w_ysmxb where zdjh='ZH240305010001'"), "3");
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb where zdjh='ZH240305010001'"), "3");
}

// The lock file looks like an empty leftover; deleted under a running program, the folder's own
// lock still keeps the restore out, and the program's next save lands in the file it works on.
TEST(DataFolder, RestoreIsRefusedUnderARunningProgramWhoseLockFileWasDeleted)
{
    if (TestSystem::postgres())
        GTEST_SKIP() << "the embedded database only";
    TestSystem sys;
    writeSettingsFile(sys);
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/qcfleet-setup", sys.programDir() + "/qcfleet-setup"));
    const QString db = sys.programDir() + "/dat/mbtqdb.db";
    const QString backup = sys.programDir() + "/backup.db";
    ASSERT_TRUE(QFile::copy(db, backup));
    RunningProgramLocks program;
    QString error;
    ASSERT_TRUE(program.acquire(&error)) << qPrintable(error);
    ASSERT_TRUE(QFile::remove(plat::dataFolderLockPath(sys.programDir() + "/dat")));
    // Between two actions the program may hold no database file open: its lock alone refuses.
    dbhouse->adoacccon.close();
    dbhouse->bdado.close();

    const Finished restore = runProcess("bash", {QStringLiteral(QCFLEET_SCRIPTS_DIR) + "/admin/restore-embedded.sh", backup, sys.programDir()});
    EXPECT_NE(restore.rc, 0) << qPrintable(restore.out);
    EXPECT_TRUE(restore.out.contains("程序正在使用数据文件夹")) << qPrintable(restore.out);
    EXPECT_TRUE(QFile::exists(db));

    sys.openServer();
    sys.exec("insert into w_khmcb(khmc) values('恢复时保存的客户')");
    dbhouse->adoacccon.close();
    plat::Connection check("check-after-refused-restore");
    plat::ConnectionParams p;
    p.file = db;
    ASSERT_TRUE(check.open(p, &error)) << qPrintable(error);
    plat::Dataset q("check", &check);
    q.open("select count(*) as n from w_khmcb where khmc='恢复时保存的客户'");
    EXPECT_EQ(q.asInteger("n"), 1);
}
