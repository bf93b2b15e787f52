// The settings file: defaults on first start, letter case of the section, unknown keys kept,
// the file name following the program's, GBK text, files marked UTF-8 or UTF-16, and files
// that are no settings (damaged, a pipe, huge) refused by name; files that would make the
// program read another setting than the one written refused by file and line.
#include "apppaths.h"
#include "gbk.h"
#include "global.h"
#include "inifile.h"
#include "settingsshapes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Reads the whole file and decodes it with plat::fromGbk, so the tests can compare what TGlobal
// wrote as text, CRLF line ends included.
QString readGbk(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return plat::fromGbk(f.readAll());
}

// Encodes the text with plat::toGbk and writes it, as a hand-edited file in the legacy code page
// would sit on disk; QFile's WriteOnly truncates, so any earlier content is replaced.
void writeGbk(const QString& path, const QString& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(plat::toGbk(text));
}

// Writes the bytes unchanged and reports success only when the file opened and every byte was
// written, so the ASSERTs around it stop a case whose file could not be prepared.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Gives each test its own temporary folder and points plat::setProgramFilePath at a program file
// inside it, so TGlobal finds its settings there. The destructor clears the path so one test's
// folder does not carry into the next. The temporary folder itself goes when dir is destroyed,
// after the destructor body has run.
struct ProgramFolder {
    QTemporaryDir dir;
    explicit ProgramFolder(const QString& programName = QStringLiteral("qcfleet"))
    {
        plat::setProgramFilePath(dir.filePath(programName));
    }
    ~ProgramFolder() { plat::setProgramFilePath(QString()); }
    QString file(const QString& name) const { return dir.filePath(name); }
};

// With no settings file, the constructor takes the defaults and the destructor writes a new file.
// The written text must be exactly these seven lines in this order with CRLF, and it has no
// server_type line even though server_type reads as sqlite.
TEST(Settings, FirstStartUsesDefaultsAndWritesAllSixKeys)
{
    ProgramFolder folder;
    {
        // The inner scope ends the object's life before the file is read, because the file only
        // exists once TGlobal's destructor has run.
        TGlobal settings;
        EXPECT_EQ(settings.server_name, "127.0.0.1");
        EXPECT_EQ(settings.ss_czy, "admin");
        EXPECT_EQ(settings.strall, "0");
        EXPECT_EQ(settings.s_gsmc, "");
        EXPECT_EQ(settings.server_type, "sqlite");
    }
    const QString text = readGbk(folder.file("qcfleet.ini"));
    EXPECT_EQ(text,
              "[Judge]\r\nserver_name=127.0.0.1\r\nss_czy=admin\r\nstrall=0\r\ns_gsmc=\r\ns_gsdh=\r\ns_gsdz=\r\n");
}

// The file has a leading comment, an upper-case section, an upper-case key, an unknown key and a
// second section. After two values change, the save must keep all of these, reuse the existing
// [JUDGE] header instead of adding [Judge], and write the new values under it.
TEST(Settings, SectionInAnyCaseUnknownKeysKeptAndChineseInGbk)
{
    ProgramFolder folder;
    const QString path = folder.file("qcfleet.ini");
    writeGbk(path, "; workstation 3\r\n[JUDGE]\r\nSERVER_NAME=db-host\r\nmy_key=keep me\r\ns_gsmc=旧公司\r\n\r\n[other]\r\nx=1\r\n");
    {
        TGlobal settings;
        EXPECT_EQ(settings.server_name, "db-host");
        EXPECT_EQ(settings.s_gsmc, "旧公司");
        settings.s_gsmc = QStringLiteral("晴川货运");
        settings.ss_czy = QStringLiteral("0007");
    }
    const QString text = readGbk(path);
    // startsWith shows that the comment and the original header are still first, so the save
    // rewrites the existing lines and does not rebuild the file.
    EXPECT_TRUE(text.startsWith("; workstation 3\r\n[JUDGE]\r\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains("my_key=keep me\r\n"));
    EXPECT_TRUE(text.contains("s_gsmc=晴川货运\r\n"));
    EXPECT_TRUE(text.contains("ss_czy=0007\r\n"));
    EXPECT_TRUE(text.contains("[other]\r\nx=1\r\n"));
    EXPECT_EQ(text.count("[JUDGE]"), 1);
    EXPECT_FALSE(text.contains("[Judge]"));
    // The server keys are not written unless the file had them.
    EXPECT_FALSE(text.contains("server_type"));
    EXPECT_FALSE(text.contains("server_password"));
    // GBK on disk: 晴 is 0xC7 0xE7.
    QFile raw(path);
    raw.open(QIODevice::ReadOnly);
    EXPECT_TRUE(raw.readAll().contains(QByteArray("\xC7\xE7", 2)));
}

// The cases show a trailing .EXE removed before .ini is added, while a.b keeps its own dot and
// becomes a.b.ini.
TEST(Settings, FileNameFollowsTheProgramName)
{
    const struct {
        const char* program;
        const char* ini;
    } cases[] = {{"qcfleet", "qcfleet.ini"}, {"fleet2", "fleet2.ini"}, {"OLD.EXE", "OLD.ini"}, {"a.b", "a.b.ini"}};
    for (const auto& c : cases) {
        ProgramFolder folder(QString::fromUtf8(c.program));
        EXPECT_EQ(TGlobal::settingsFilePath(), folder.file(QString::fromUtf8(c.ini))) << c.program;
        { TGlobal settings; }
        EXPECT_TRUE(QFile::exists(folder.file(QString::fromUtf8(c.ini)))) << c.program;
    }
}

// Server keys missing from the file read as defaults (server_db mbtqdb, server_user sa) but are
// not written back. Keys that are present are saved again with their values.
TEST(Settings, ServerKeysAreReadAndWrittenBackOnlyWhenPresent)
{
    ProgramFolder folder;
    const QString path = folder.file("qcfleet.ini");
    writeGbk(path, "[judge]\r\nserver_type=postgres\r\nserver_port=5433\r\n");
    {
        TGlobal settings;
        EXPECT_EQ(settings.server_type, "postgres");
        EXPECT_EQ(settings.server_port, "5433");
        EXPECT_EQ(settings.server_db, "mbtqdb");
        EXPECT_EQ(settings.server_user, "sa");
    }
    const QString text = readGbk(path);
    EXPECT_TRUE(text.contains("server_type=postgres"));
    EXPECT_TRUE(text.contains("server_port=5433"));
    EXPECT_FALSE(text.contains("server_db"));
}

// A directory named like the settings file makes saving fail, so SaveSettings returns false. The
// destructor, which also saves, must still return normally.
TEST(Settings, UnwritableFileDoesNotStopTheProgram)
{
    ProgramFolder folder;
    QDir(folder.dir.path()).mkdir("qcfleet.ini"); // a folder where the file should be
    // Allocated with new so that deleting it is a separate step, done after the failed save has
    // been checked.
    TGlobal* settings = new TGlobal;
    EXPECT_FALSE(settings->SaveSettings());
    delete settings; // must not throw or hang
}

TEST(Settings, HandWrittenFilesWithoutTheLastLineEndOrEmptyAreRead)
{
    // As Notepad saves them: CRLF between lines and none after the last; or LF only; or nothing.
    const struct {
        const char* what;
        QByteArray bytes;
        const char *type, *port;
    } cases[] = {
        {"no line end after the last line", "[judge]\r\nserver_type=postgres\r\nserver_port=5433", "postgres", "5433"},
        {"a comment last", "[judge]\nserver_port=5433\n; end", "sqlite", "5433"},
        {"empty", "", "sqlite", "10042"},
    };
    // Each case gets a fresh folder. An empty loadError means the file was accepted, and the empty
    // file reads as all defaults, port 10042 included.
    for (const auto& c : cases) {
        ProgramFolder folder;
        const QString path = folder.file("qcfleet.ini");
        ASSERT_TRUE(writeBytes(path, c.bytes)) << c.what;
        TGlobal settings;
        EXPECT_TRUE(settings.loadError().isEmpty()) << c.what << qPrintable(settings.loadError());
        EXPECT_EQ(settings.server_type, c.type) << c.what;
        EXPECT_EQ(settings.server_port, c.port) << c.what;
        EXPECT_EQ(settings.server_db, "mbtqdb") << c.what;
        EXPECT_TRUE(settings.SaveSettings()) << c.what;
    }
}

TEST(Settings, FilesWithAByteOrderMarkAreReadInTheirEncoding)
{
    // Notepad's UTF-8 and "Unicode" (UTF-16) files; saved back in their own encoding, with a
    // character GBK has not, the section stays one.
    const QString text = QStringLiteral("[Judge]\r\nserver_type=postgres\r\nserver_name=db-host\r\ns_gsdz=武汉市青山区\r\n");
    // The code units are taken in host byte order, while the FF FE mark added below declares
    // little-endian, so this case matches only on a little-endian host.
    QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 with its mark", "\xFF\xFE" + utf16},
    };
    for (const auto& c : cases) {
        ProgramFolder folder;
        const QString path = folder.file("qcfleet.ini");
        ASSERT_TRUE(writeBytes(path, c.bytes)) << c.what;
        {
            TGlobal settings;
            EXPECT_TRUE(settings.loadError().isEmpty()) << c.what << qPrintable(settings.loadError());
            EXPECT_EQ(settings.server_type, "postgres") << c.what;
            EXPECT_EQ(settings.server_name, "db-host") << c.what;
            EXPECT_EQ(settings.s_gsdz, "武汉市青山区") << c.what;
            // An empty result from cannotHold means the file's encoding can store every character
            // of the string, so a UTF-8 or UTF-16 file must accept the ₩ that GBK cannot.
            EXPECT_EQ(settings.cannotHold("晴川₩"), "") << c.what;
            settings.s_gsmc = "晴川₩";
        }
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // The saved file must start with the original's first two bytes (EF BB or FF FE), which
        // shows the save kept the file's encoding.
        ASSERT_TRUE(bytes.startsWith(c.bytes.left(2))) << c.what;
        // The mark is skipped before decoding, three bytes for UTF-8 and two for UTF-16, so the
        // header count below sees text only.
        const QString savedText = c.bytes.startsWith("\xEF")
                                      ? QString::fromUtf8(bytes.mid(3))
                                      : QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        // Counting without regard to case guards against the save adding a second section header
        // to a file it read in an encoding other than GBK.
        EXPECT_EQ(savedText.count("[Judge]", Qt::CaseInsensitive), 1) << c.what << qPrintable(savedText);
        // Reading the file again through the path constructor checks that the non-GBK character
        // survived the round trip.
        const TGlobal again(path);
        EXPECT_EQ(again.s_gsmc, "晴川₩") << c.what;
        EXPECT_EQ(again.server_type, "postgres") << c.what;
    }
}

TEST(Settings, DamagedFileIsNamedAndNeverReplacedByDefaults)
{
    // Each damaged file must give a loadError naming the path and the reason fragment, refuse to
    // save, and leave its bytes untouched. The first literal has its length given as 36 because it
    // holds NUL bytes: 9 for the header, 22 for the key line, 3 zeros and a final CRLF.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"zero bytes", QByteArray("[Judge]\r\nserver_type=postgres\r\n\0\0\0\r\n", 36), "零字节"},
        {"a UTF-8 mark over other bytes", "\xEF\xBB\xBF[Judge]\r\nserver_type=postgres\r\ns_gsmc=\xC7\xE7\r\n", "UTF-8"},
        {"the keys under no readable header", "\xEF\xBB[Judge]\r\nserver_type=postgres\r\n", "[Judge]"},
    };
    for (const auto& c : cases) {
        ProgramFolder folder;
        const QString path = folder.file("qcfleet.ini");
        ASSERT_TRUE(writeBytes(path, c.bytes)) << c.what;
        {
            TGlobal settings;
            EXPECT_TRUE(settings.loadError().contains(path)) << c.what;
            EXPECT_TRUE(settings.loadError().contains(QString::fromUtf8(c.reason))) << c.what << qPrintable(settings.loadError());
            EXPECT_FALSE(settings.SaveSettings()) << c.what;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes) << c.what;
    }
    // A folder where the file should be cannot be read either.
    ProgramFolder folder;
    QDir(folder.dir.path()).mkdir("qcfleet.ini");
    // A temporary TGlobal created over a directory at the settings path must report a load error
    // rather than read anything.
    EXPECT_FALSE(TGlobal().loadError().isEmpty());
}

// A FIFO and then a two-gigabyte sparse file must both be refused by what the file is, not by
// reading it, and the whole test must finish within five seconds.
TEST(Settings, PipesAndHugeFilesAreRefusedWithoutWaitingOrReadingThem)
{
    ProgramFolder folder;
    const QString path = folder.file("qcfleet.ini");
    // A pipe with no writer: opening it to read would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    {
        TGlobal settings;
        EXPECT_TRUE(settings.loadError().contains(path));
        EXPECT_TRUE(settings.loadError().contains("不是普通文件")) << qPrintable(settings.loadError());
    }
    // The FIFO is removed so the same path can become a regular file.
    QFile::remove(path);
    // Two gigabytes, sparse: nothing but its size is ever looked at.
    {
        QFile huge(path);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write("[Judge]\r\nserver_type=postgres\r\n");
        // resize extends the file to 2 << 30 bytes without writing data, so nothing but its
        // reported size is large.
        ASSERT_TRUE(huge.resize(qint64(2) << 30));
    }
    {
        TGlobal settings;
        EXPECT_TRUE(settings.loadError().contains("太大")) << qPrintable(settings.loadError());
        EXPECT_FALSE(settings.SaveSettings());
    }
    // The size is unchanged, which shows the refused save neither truncated nor rewrote the file.
    EXPECT_EQ(QFileInfo(path).size(), qint64(2) << 30);
    EXPECT_LT(clock.elapsed(), 5000);
}

// A ReadOnly load must leave the file exactly as written, LF endings and trailing blank line
// included. A normal load and save then rewrite it with CRLF and take away group and other access.
TEST(Settings, FileIsReadableByItsOwnerOnlyAndReadOnlyAccessNeverWrites)
{
    ProgramFolder folder;
    const QString path = folder.file("qcfleet.ini");
    writeGbk(path, "[judge]\nserver_password=secret\n\n");
    // Group and other read bits are granted first, so the check below shows that the save removed
    // them.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    { TGlobal settings(QString(), TGlobal::Access::ReadOnly); }
    EXPECT_EQ(readGbk(path), "[judge]\nserver_password=secret\n\n");
    { TGlobal settings; }
    const QFile::Permissions perms = QFile::permissions(path);
    EXPECT_TRUE(perms.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    EXPECT_TRUE(readGbk(path).contains("server_password=secret\r\n"));
}

TEST(Settings, EachShapeIsReadAsWrittenOrRefusedByItsLine)
{
    for (const SettingsShape& c : kSettingsShapes) {
        ProgramFolder folder;
        const QString path = folder.file("qcfleet.ini");
        ASSERT_TRUE(writeBytes(path, c.bytes)) << c.what;
        {
            TGlobal settings;
            if (c.line == 0) {
                EXPECT_EQ(settings.loadError(), "") << c.what;
                EXPECT_EQ(settings.server_type, c.type) << c.what;
                EXPECT_EQ(settings.server_name, c.server) << c.what;
            } else {
                const QString error = settings.loadError();
                EXPECT_TRUE(error.contains(path)) << c.what << qPrintable(error);
                EXPECT_TRUE(error.contains(QStringLiteral("第 %1 行").arg(c.line))) << c.what << qPrintable(error);
                EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << qPrintable(error);
                // When the rejected line is a server_type value, the message must also list both
                // accepted names.
                if (QString::fromUtf8(c.reason).startsWith("server_type=")) {
                    EXPECT_TRUE(error.contains("postgres") && error.contains("sqlite")) << qPrintable(error);
                }
                EXPECT_FALSE(settings.SaveSettings()) << c.what;
            }
        }
        // Only refused files are compared byte for byte, since an accepted file is saved again by
        // the destructor and may be rewritten.
        if (c.line != 0) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.bytes) << c.what;
        }
    }
}

// A UTF-8 file without a mark is recognised as UTF-8 and accepts a character GBK lacks. It is
// saved back as UTF-8 with CRLF and still no mark, because the bytes must begin with the header
// itself.
TEST(Settings, UnmarkedUtf8IsWrittenBackAsUtf8WithoutAMark)
{
    ProgramFolder folder;
    const QString path = folder.file("qcfleet.ini");
    ASSERT_TRUE(writeBytes(path, QStringLiteral("[Judge]\nserver_type=postgres\ns_gsmc=晴川货运公司\n").toUtf8()));
    {
        TGlobal settings;
        EXPECT_EQ(settings.s_gsmc, "晴川货运公司");
        EXPECT_EQ(settings.cannotHold("晴川₩"), "");
        settings.s_gsdz = QStringLiteral("武汉市₩");
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("[Judge]\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains(QStringLiteral("s_gsmc=晴川货运公司\r\n").toUtf8())) << bytes.constData();
    EXPECT_TRUE(bytes.contains(QStringLiteral("s_gsdz=武汉市₩\r\n").toUtf8())) << bytes.constData();

    // Code page 936 text whose two-byte characters happen to be UTF-8 ones stays code page 936.
    const QByteArray gbk = plat::toGbk(QStringLiteral("[Judge]\r\ns_gsmc=楼陋\r\n"));
    ASSERT_TRUE(writeBytes(path, gbk));
    // The path constructor reads the given file directly. Getting the original characters back
    // shows these bytes were decoded as code page 936, not as UTF-8.
    EXPECT_EQ(TGlobal(path).s_gsmc, QStringLiteral("楼陋"));
}

} // namespace
