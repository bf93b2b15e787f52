// A file made from what the program holds: it takes the target's name only once written
// completely, keeps a replaced file's permissions, leaves nothing behind, and says why it
// could not be written.
#include "exportfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(ExportFile, ReplacesOnlyWhenCommittedAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("报表.xls"));
    writeFile(target, "old");
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

    {
        plat::ExportFile dropped(target);
        ASSERT_TRUE(dropped.open());
        dropped.device()->write("half");
        EXPECT_EQ(contents(target), "old"); // nothing of it shows before the commit
        dropped.cancel();
    }
    {
        plat::ExportFile abandoned(target); // neither committed nor cancelled
        ASSERT_TRUE(abandoned.open());
        abandoned.device()->write("half");
    }
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"报表.xls"});

    plat::ExportFile file(target);
    ASSERT_TRUE(file.open());
    file.device()->write("new");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(QFile::permissions(target), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(entries(dir.path()), QStringList{"报表.xls"});

    const QString fresh = dir.filePath(QStringLiteral("new.txt"));
    plat::ExportFile created(fresh);
    ASSERT_TRUE(created.open());
    ASSERT_TRUE(created.commit());
    EXPECT_TRUE(QFile::permissions(fresh).testFlag(QFileDevice::ReadOther)); // readable by others, as a saved file is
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
