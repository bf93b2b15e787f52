// A file made from what the program holds: written in place, its permissions kept when it
// replaces a file, removed when its writing is given up, and the reason said when it cannot be
// written.
#include "exportfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

TEST(ExportFile, AFailedWriteSaysWhyAndRemovesOnlyAPlainFile)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no device that refuses every write";
    // A device that refuses every write: the write fails, and the device is not removed.
    plat::ExportFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open());
    full.device()->write(QByteArray(1 << 16, 'x'));
    EXPECT_FALSE(full.commit());
    EXPECT_FALSE(full.errorString().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));

    // A link named as the target is written through and, given up, stays.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.xls")), link = dir.filePath(QStringLiteral("link.xls"));
    writeFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    plat::ExportFile linked(link);
    ASSERT_TRUE(linked.open());
    linked.cancel();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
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
