// A file made from what the program holds: written in place, its permissions kept when it
// replaces a file, removed when its writing is given up, and the reason said when it cannot be
// written; a name that stands for no plain file refused by every writer.
#include "exportfile.h"
#include "testfiles.h"
#include "writetarget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ExportFile, ReplacesInPlaceAndLeavesNoCutOffFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("报表.xls"));
    writeFile(target, "old contents");
    const QFileDevice::Permissions kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(target, kept);

    plat::ExportFile file(target);
    ASSERT_TRUE(file.open());
    file.device()->write("new");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(fileBytes(target), "new");
    EXPECT_TRUE((QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser)) == kept);

    {
        plat::ExportFile dropped(target);
        ASSERT_TRUE(dropped.open());
        dropped.device()->write("half");
        dropped.cancel();
    }
    EXPECT_FALSE(QFile::exists(target));
    {
        plat::ExportFile abandoned(target); // given up by an error: neither committed nor cancelled
        ASSERT_TRUE(abandoned.open());
        abandoned.device()->write("half");
    }
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ExportFile, ALinkNamedAsTheTargetIsWrittenThroughAndStays)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.xls")), link = dir.filePath(QStringLiteral("link.xls"));
    writeFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    plat::ExportFile linked(link);
    ASSERT_TRUE(linked.open());
    linked.device()->write("new");
    ASSERT_TRUE(linked.commit());
    EXPECT_EQ(fileBytes(target), "new");
    plat::ExportFile given(link);
    ASSERT_TRUE(given.open());
    given.cancel();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Every writer refuses a name that stands for no plain file at once, with the reason, and
// leaves it as it was: a pipe with or without a reader, a device, a folder, a link to a pipe.
TEST(WriteTarget, APipeDeviceOrFolderIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("管道.xls")), linkToPipe = dir.filePath(QStringLiteral("链接.xls"));
    const QString folder = dir.filePath(QStringLiteral("文件夹.xls"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, linkToPipe));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("文件夹.xls")));
    // A reader waiting on a second pipe: a writer would open it and then write into it.
    const QString readPipe = dir.filePath(QStringLiteral("有读者的管道.xls"));
    ASSERT_EQ(mkfifo(QFile::encodeName(readPipe).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(readPipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {pipe, "不是普通文件"}, {readPipe, "不是普通文件"}, {linkToPipe, "不是普通文件"},
        {QStringLiteral("/dev/null"), "不是普通文件"}, {folder, "这是一个文件夹"},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        plat::ExportFile file(c.path);
        EXPECT_FALSE(file.open()) << c.path.toStdString();
        EXPECT_EQ(file.errorString(), QString::fromUtf8(c.reason)) << c.path.toStdString();
        QString reason;
        EXPECT_FALSE(plat::writeWholeFile(c.path, "x", &reason)) << c.path.toStdString();
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.path.toStdString();
        EXPECT_EQ(plat::writeTargetRefusal(c.path), QString::fromUtf8(c.reason));
        EXPECT_LT(clock.elapsed(), 1000) << c.path.toStdString();
    }
    char buffer[8];
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing was written into the pipe";
    ::close(reader);
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_TRUE(QFileInfo(linkToPipe).isSymLink());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(plat::writeTargetRefusal(dir.filePath(QStringLiteral("新文件.xls"))).isEmpty());
}

TEST(ExportFile, SaysWhyItCannotBeWritten)
{
    QTemporaryDir dir;
    plat::ExportFile missingFolder(dir.filePath(QStringLiteral("无此文件夹/报表.xls")));
    EXPECT_FALSE(missingFolder.open());
    EXPECT_FALSE(missingFolder.errorString().isEmpty());

    QDir(dir.path()).mkdir(QStringLiteral("报表.xls"));
    plat::ExportFile folder(dir.filePath(QStringLiteral("报表.xls")));
    EXPECT_FALSE(folder.open());
    EXPECT_EQ(folder.errorString(), QStringLiteral("这是一个文件夹"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("报表.xls"))).isDir());
}

} // namespace
