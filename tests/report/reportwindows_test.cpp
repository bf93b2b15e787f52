// The preview and the designer, driven as the clerk drives them.
#include "report.h"
#include "reportdesigner.h"
#include "reportfile.h"
#include "reportpreview.h"
#include "reporttest.h"
#include "shell.h"
#include "testsystem.h"
#include "../services/xlsreadback.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Looks the action up by object name among the window's children; the ASSERT only leaves this
// helper, so a missing action fails the test without stopping it.
void trigger(QWidget* window, const char* action)
{
    auto* a = window->findChild<QAction*>(QLatin1String(action));
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

// Copies into the temporary folder and makes the copy owner read-writable, so the designer can
// save over it. QFile::copy does not overwrite an existing file, so a second copy to the same name
// keeps the first one.
QString copyShipped(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile::copy(shippedTemplate(name), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// The button that changes is the left one for press and release and none for a move; the held
// buttons are the left one except after the release. The event is delivered synchronously.
void mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The widget gets a press, a move halfway, a move to the end and the release, in that order.
void drag(QWidget* w, QPoint from, QPoint to)
{
    mouse(w, QEvent::MouseButtonPress, from);
    mouse(w, QEvent::MouseMove, (from + to) / 2);
    mouse(w, QEvent::MouseMove, to);
    mouse(w, QEvent::MouseButtonRelease, to);
}

// Each test gets its own test system and temporary folder. The desktop opener is replaced by one
// that records the local file and reports success, so an export that opens a file launches
// nothing; TearDown removes it again.
class ReportWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::setDesktopOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override { plat::setDesktopOpener(nullptr); }

    TestSystem system{true, false};
    QTemporaryDir dir;
    QStringList opened;
};

TEST_F(ReportWindows, PreviewPagesAndExports)
{
    // 70 lines are enough for at least three pages of sdghc.rmf.
    writeReturnBill(system, 70);
    plat::Report report(system.module->reportDatasets());
    ASSERT_TRUE(report.load(copyShipped(dir, "sdghc.rmf")));
    ASSERT_TRUE(report.prepare());
    const int pages = report.pages().pageCount();
    ASSERT_GE(pages, 3);

    plat::ReportPreview preview(report.pages(), false, nullptr);
    preview.show();
    EXPECT_LE(preview.width(), 1024);
    EXPECT_LE(preview.minimumSizeHint().width(), 1024);
    // Every button of the toolbar shows on a 1024-pixel screen.
    EXPECT_LE(preview.findChild<QToolBar*>()->sizeHint().width(), 1000);
    // The first page comes at once, the others right after.
    for (int turn = 0; turn < 50 && preview.view()->pageCount() != pages; ++turn)
        QCoreApplication::processEvents();
    // The loop above gives the view up to 50 event-loop turns to receive every page.
    EXPECT_EQ(preview.view()->pageCount(), pages);
    // currentPage counts from 1, while a ReportMatch page counts from 0.
    EXPECT_EQ(preview.currentPage(), 1);
    trigger(&preview, "nextPage");
    EXPECT_EQ(preview.currentPage(), 2);
    trigger(&preview, "lastPage");
    EXPECT_EQ(preview.currentPage(), pages);
    // The page spin box follows the actions, and setting it turns the page.
    EXPECT_EQ(preview.findChild<QSpinBox*>("pageNumber")->value(), pages);
    preview.findChild<QSpinBox*>("pageNumber")->setValue(2);
    EXPECT_EQ(preview.currentPage(), 2);
    const double zoom = preview.view()->zoomFactor();
    trigger(&preview, "zoomIn");
    EXPECT_GT(preview.view()->zoomFactor(), zoom);

    // PDF, one JPEG per page, and the texts on a sheet with numbers kept as numbers.
    const QString pdf = dir.filePath("回车单.pdf"), jpg = dir.filePath("回车单.jpg"), xls = dir.filePath("回车单.xls");
    // Each export takes the next queued file answer, so the order here must match the order of the
    // triggers.
    system.answers.files << plat::FileAnswer{pdf} << plat::FileAnswer{jpg} << plat::FileAnswer{xls};
    trigger(&preview, "exportPdf");
    trigger(&preview, "exportJpeg");
    trigger(&preview, "exportXls");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
    for (int p = 1; p <= pages; ++p) {
        // The JPEG export writes one file per page, with the page number appended to the given
        // name; the expected size rounds 210/25.4×150 ≈ 1240.2 and 297/25.4×150 ≈ 1753.9.
        const QImage page(dir.filePath(QStringLiteral("回车单_%1.jpg").arg(p)));
        EXPECT_EQ(page.size(), QSize(1240, 1754)) << p; // A4 at 150 dpi
    }
    // One sheet per page; the first one as the import's reader sees it.
    int rows = 0;
    // workbookCells reads the first sheet and reports its row count; workbookSheets reads all
    // sheets, and the two readings of sheet one must agree.
    const XlsCells first = workbookCells(xls, &rows);
    ASSERT_GT(rows, 3);
    const QList<XlsSheet> sheets = workbookSheets(xls);
    ASSERT_EQ(sheets.size(), pages);
    EXPECT_EQ(sheets[0].cells, first);
    QStringList texts;
    int tenAndAHalf = 0;
    for (int p = 0; p < pages; ++p) {
        EXPECT_EQ(sheets[p].name, QStringLiteral("第%1页").arg(p + 1));
        EXPECT_FALSE(sheets[p].cells.isEmpty()) << p;
        // Text cells are collected; every other cell is counted when its value is 10.5.
        for (const XlsCell& c : sheets[p].cells) {
            if (c.kind == "TEXT")
                texts << c.value.toString();
            else if (c.value.toDouble() == 10.5)
                ++tenAndAHalf;
        }
    }
    EXPECT_TRUE(first.values().contains(XlsCell{"TEXT", "钢卷1"}));
    EXPECT_TRUE(sheets.last().cells.values().contains(XlsCell{"TEXT", "钢卷70"}));
    EXPECT_TRUE(texts.contains("晴川物流有限公司"));
    EXPECT_EQ(tenAndAHalf, 140); // 票据吨位 and 实际吨位 of every line
    // Only the sheet is handed to the desktop opener; the PDF and the JPEGs are not opened.
    EXPECT_EQ(opened, QStringList{xls});

    // A file that cannot be written is named in the message.
    const QString nowhere = dir.filePath("没有的文件夹/回车单.pdf");
    // Cleared so that the single expected message is the one from the failed write.
    system.answers.clear();
    system.answers.files << plat::FileAnswer{nowhere};
    trigger(&preview, "exportPdf");
    ASSERT_EQ(system.answers.messages.size(), 1);
    EXPECT_EQ(system.answers.messages[0].kind, plat::Message::Error);
    EXPECT_TRUE(system.answers.lastText().contains(nowhere));
}

// The Excel export shows each number as the page prints it, money with its decimals, and keeps
// it a number: LibreOffice, where installed, reads the sheet back as printed.
TEST_F(ReportWindows, ExcelExportShowsNumbersAsPrinted)
{
    // Shown forms a print can produce: thousands separators, negatives, zeros and three decimals.
    const QStringList numbers{"1000000000.01", "0.00", "800.125", "0.005", "1,234,567.89", "-10,000,000,000.00",
                              "7", "10.5", "-0.50", "77,777,777.77"};
    plat::PreparedReport r;
    r.fonts << plat::ReportFont{};
    QVector<plat::ReportOp> page;
    for (int i = 0; i < numbers.size(); ++i) {
        plat::ReportOp label, amount;
        // Labels sit at x 10 mm and amounts at x 60 mm, with one 6 mm row each, so each pair ends
        // up on sheet row i with the amount in column 1, as read below.
        label.rect = QRectF(10, 10 + 6 * i, 40, 6);
        label.text = QStringLiteral("金额%1").arg(i + 1);
        amount.rect = QRectF(60, 10 + 6 * i, 40, 6);
        amount.text = numbers[i];
        // Marked numeric, the amount is written as a number cell instead of text.
        amount.numeric = true;
        page << label << amount;
    }
    r.pages << page;
    const QString xls = dir.filePath("金额.xls");
    QString error;
    ASSERT_TRUE(plat::writeReportXls(r, xls, &error)) << error.toStdString();
    const XlsCells cells = workbookCells(xls);
    QString expected;
    for (int i = 0; i < numbers.size(); ++i) {
        const XlsCell cell = cells.value({i, 1});
        EXPECT_EQ(cell.kind, "NUMBER") << numbers[i].toStdString();
        // The stored value is the shown text without separators: 1,234,567.89 is stored as
        // 1234567.89.
        EXPECT_EQ(cell.value.toDouble(), QString(numbers[i]).remove(',').toDouble()) << numbers[i].toStdString();
        // In the expected CSV, a shown value that contains a comma is quoted, as a comma-separated
        // export does.
        const QString shown = numbers[i].contains(',') ? '"' + numbers[i] + '"' : numbers[i];
        expected += QStringLiteral("金额%1,%2\n").arg(i + 1).arg(shown);
    }
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // The number-cell checks above still run when LibreOffice is missing; only the display checks
    // below are skipped.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    auto convert = [&](const QString& to) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A fixed UTF-8 C locale keeps the conversion's output from following the host's locale
        // settings.
        env.insert("LANG", "C.UTF-8");
        env.insert("LC_ALL", "C.UTF-8");
        p.setProcessEnvironment(env);
        // A profile inside the temporary folder keeps the run apart from any user profile; results
        // go to out/ under the same base name.
        p.start(soffice, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--convert-to", to,
                          "--outdir", dir.filePath("out"), xls});
        EXPECT_TRUE(p.waitForFinished(300000));
    };
    // The cells as LibreOffice shows them, and the sheet as it prints it: each number whole in
    // its column, never "###".
    convert("csv:Text - txt - csv (StarCalc):44,34,76");
    QFile csv(dir.filePath("out/金额.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Carriage returns are dropped, then the whole CSV must equal the expected lines, so each
    // cell's shown text must match the printed one exactly.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()).remove('\r').toStdString(), expected.toStdString());
    convert("pdf");
    const QString printed = pdfText(dir.filePath("out/金额.pdf"), true);
    for (const QString& n : numbers)
        EXPECT_TRUE(printed.contains(n)) << n.toStdString() << "\n" << printed.toStdString();
}

// Waits until the preview shows every page.
void allPagesShown(plat::ReportPreview& preview)
{
    // Gives the event loop up to 50 turns and never fails by itself; callers compare the counts
    // afterwards.
    for (int turn = 0; turn < 50 && preview.view()->pageCount() != preview.pageCount(); ++turn)
        QCoreApplication::processEvents();
}

// The first QGraphicsView inside the preview's page view, used for its viewport and for grabbing
// pixels.
QGraphicsView* graphicsOf(plat::ReportPreview& preview)
{
    return preview.view()->findChild<QGraphicsView*>();
}

// 查找 asks for a text and shows its first item marked; each repeat goes on to the next one,
// then says the end is reached and starts from the top again.
TEST_F(ReportWindows, FindShowsAndMarksEachMatchInTurn)
{
    writeReturnBill(system, 70);
    plat::Report report(system.module->reportDatasets());
    ASSERT_TRUE(report.load(copyShipped(dir, "sdghc.rmf")));
    ASSERT_TRUE(report.prepare());
    const plat::PreparedReport& pages = report.pages();
    plat::ReportPreview preview(pages, false, nullptr);
    preview.show();
    allPagesShown(preview);
    ASSERT_GE(preview.pageCount(), 3);

    // Looks up the text of a match through its zero-based page and item indexes.
    auto textOf = [&](plat::ReportMatch m) { return pages.pages[m.page][m.item].text; };
    // The answer the find prompt will receive.
    system.answers.typed << QStringLiteral("钢卷7");
    trigger(&preview, "find");
    EXPECT_EQ(system.answers.prompts.size(), 1);
    const plat::ReportMatch first = preview.match();
    ASSERT_GE(first.page, 0);
    EXPECT_EQ(textOf(first), "钢卷7");
    EXPECT_EQ(preview.currentPage(), first.page + 1);
    // The viewport's rectangle, taken before zooming, bounds where the mark may be on screen.
    const QRect viewport = graphicsOf(preview)->viewport()->rect();
    const QRect mark = preview.markOnScreen();
    EXPECT_FALSE(mark.isEmpty());
    EXPECT_TRUE(viewport.contains(mark.center())) << mark.x() << "," << mark.y();

    // The repeat, zoomed in so that the mark must be scrolled to.
    trigger(&preview, "zoomIn");
    trigger(&preview, "zoomIn");
    trigger(&preview, "findNext");
    const plat::ReportMatch second = preview.match();
    EXPECT_EQ(textOf(second), "钢卷70");
    EXPECT_EQ(second.page, preview.pageCount() - 1);
    EXPECT_EQ(preview.currentPage(), preview.pageCount());
    EXPECT_TRUE(viewport.contains(preview.markOnScreen().center()));
    EXPECT_TRUE(system.answers.messages.isEmpty());
    // The mark is drawn where the item shows (a yellow tint on the cell's empty right end).
    QCoreApplication::processEvents();
    const QRect marked = preview.markOnScreen();
    QGraphicsView* graphics = graphicsOf(preview);
    // The mark is in viewport coordinates, so it is mapped to the view before the grabbed image is
    // read; 4 px inside its right edge falls on the cell's empty end, so the pixel shows the tint
    // and not a glyph.
    const QPoint inCell = graphics->viewport()->mapTo(graphics, QPoint(marked.right() - 4, marked.center().y()));
    const QColor tint = graphics->grab().toImage().pixelColor(inCell);
    // Yellow has a high red part and a low blue one.
    EXPECT_GT(tint.red(), 200);
    EXPECT_LT(tint.blue(), 200);

    // There is no third match: one message appears, the match is cleared to page -1 and no mark is
    // shown.
    trigger(&preview, "findNext");
    ASSERT_EQ(system.answers.messages.size(), 1);
    EXPECT_EQ(system.answers.lastText(), "已查找到报表末尾，没有更多的“钢卷7”。");
    EXPECT_EQ(preview.match().page, -1);
    EXPECT_TRUE(preview.markOnScreen().isEmpty());
    // The next repeat starts again from the top and finds the first match.
    trigger(&preview, "findNext");
    EXPECT_EQ(preview.match(), first);

    // Case is ignored; a text found nowhere is said so.
    EXPECT_TRUE(preview.find("j00012"));
    EXPECT_EQ(textOf(preview.match()), "J00012");
    // Cleared so that the last message is the one about the failed search.
    system.answers.clear();
    EXPECT_FALSE(preview.find("没有的货物"));
    EXPECT_EQ(system.answers.lastText(), "报表中没有找到“没有的货物”。");
}

// A prepared report saved to a file opens again with the same pages in another preview; files
// that are not such reports are refused with the file named and the pages shown kept.
TEST_F(ReportWindows, SavedReportOpensAgainAndOtherFilesAreRefused)
{
    writeReturnBill(system, 40);
    plat::Report report(system.module->reportDatasets());
    ASSERT_TRUE(report.load(copyShipped(dir, "sdghc.rmf")));
    ASSERT_TRUE(report.prepare());
    plat::ReportPreview preview(report.pages(), false, [](const plat::ReportPage&) { return std::nullopt; });
    preview.show();
    const QString saved = dir.filePath("回车单.rpf");
    // The file dialog of saveReport takes this queued answer.
    system.answers.files << plat::FileAnswer{saved};
    trigger(&preview, "saveReport");
    EXPECT_TRUE(system.answers.messages.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(saved));

    // A second preview that starts with no pages, so every page it shows later comes from the
    // file.
    plat::ReportPreview other(plat::PreparedReport{}, false, [](const plat::ReportPage&) { return std::nullopt; });
    other.show();
    system.answers.files << plat::FileAnswer{saved};
    trigger(&other, "openReport");
    EXPECT_TRUE(system.answers.messages.isEmpty()) << system.answers.lastText().toStdString();
    ASSERT_EQ(other.pageCount(), report.pages().pageCount());
    for (int p = 0; p < other.pageCount(); ++p) {
        // Texts, item counts and every item's rectangle must match page by page, and so must the
        // page settings and the fonts.
        EXPECT_EQ(textsOf(other.report(), p), textsOf(report.pages(), p));
        ASSERT_EQ(other.report().pages[p].size(), report.pages().pages[p].size());
        for (int i = 0; i < other.report().pages[p].size(); ++i)
            EXPECT_EQ(other.report().pages[p][i].rect, report.pages().pages[p][i].rect);
    }
    EXPECT_EQ(other.report().page, report.pages().page);
    EXPECT_EQ(other.report().fonts, report.pages().fonts);
    allPagesShown(other);
    EXPECT_EQ(other.view()->pageCount(), other.pageCount());
    // Search works on loaded pages as it does on prepared ones.
    EXPECT_TRUE(other.find("钢卷40"));
    // Its pages cannot be built again for another paper.
    EXPECT_FALSE(other.findChild<QAction*>("pageSetup")->isVisible());

    QFile in(saved);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    auto fileOf = [&](const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    };
    // The message expected for this copy names version 9, so the byte at offset 8 is where the
    // file's version is read.
    QByteArray otherVersion = bytes;
    otherVersion[8] = 9;
    const QString pipe = dir.filePath("管道.rpf");
    // A named pipe: reading it would block until a writer appears, so the time limit below shows
    // that the file's type is checked before it is read.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        QString path;
        QString reason;
    } refused[] = {
        {fileOf("空.rpf", {}), "不是本系统保存的报表文件"},
        {fileOf("模板.rpf", plat::reportTemplateBytes(loadShipped("sdg.rmf"))), "不是本系统保存的报表文件"},
        {fileOf("新版本.rpf", otherVersion), "版本（9）"},
        {fileOf("截断.rpf", bytes.left(bytes.size() / 2)), "文件不完整"},
        {fileOf("多余.rpf", bytes + "x"), "多余的内容"},
        {pipe, "不是普通文件"},
        {dir.filePath("没有的文件.rpf"), "文件不存在"},
    };
    // Each refused file must produce one error naming the path and its reason in under a second,
    // and the pages shown before must stay.
    for (const auto& c : refused) {
        system.answers.clear();
        system.answers.files << plat::FileAnswer{c.path};
        QElapsedTimer clock;
        clock.start();
        trigger(&other, "openReport");
        EXPECT_LT(clock.elapsed(), 1000) << c.path.toStdString();
        ASSERT_EQ(system.answers.messages.size(), 1) << c.path.toStdString();
        EXPECT_EQ(system.answers.messages[0].kind, plat::Message::Error);
        EXPECT_TRUE(system.answers.lastText().contains(c.path)) << system.answers.lastText().toStdString();
        EXPECT_TRUE(system.answers.lastText().contains(c.reason)) << system.answers.lastText().toStdString();
        EXPECT_EQ(other.pageCount(), report.pages().pageCount());
    }

    // Saving where no file can be written names the file.
    system.answers.clear();
    // The folder does not exist, so the file cannot be created.
    const QString nowhere = dir.filePath("没有的文件夹/回车单.rpf");
    system.answers.files << plat::FileAnswer{nowhere};
    trigger(&preview, "saveReport");
    ASSERT_EQ(system.answers.messages.size(), 1);
    EXPECT_TRUE(system.answers.lastText().contains(nowhere));
}

// A pipe named as a template is refused at once, and the print names it instead of waiting.
TEST_F(ReportWindows, TemplateThatIsNoFileIsRefusedAtOnce)
{
    // The pipe carries a template's name, so only its file type tells it apart.
    const QString pipe = dir.filePath("sdg.rmf");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    plat::Report report(system.module->reportDatasets());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(report.load(pipe));
    // load and prepare together post a single message, as counted below.
    EXPECT_FALSE(report.prepare());
    // Both calls return well under a second, so neither of them blocked on the pipe.
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_EQ(system.answers.messages.size(), 1);
    EXPECT_TRUE(system.answers.lastText().contains(pipe));
    EXPECT_TRUE(system.answers.lastText().contains("不是普通文件"));
}

// Every file the preview and the designer write refuses a pipe or a folder as its target at
// once, names it, and leaves it as it was.
TEST_F(ReportWindows, APipeOrFolderAsATargetIsRefusedAtOnce)
{
    writeReturnBill(system, 3);
    plat::Report report(system.module->reportDatasets());
    ASSERT_TRUE(report.load(copyShipped(dir, "sdghc.rmf")));
    ASSERT_TRUE(report.prepare());
    ASSERT_EQ(report.pages().pageCount(), 1); // one picture, under the name given
    plat::ReportPreview preview(report.pages(), false, nullptr);
    preview.show();
    const QString folder = dir.filePath("文件夹");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Runs one write and checks that it finished within two seconds and left one error naming the
    // target and the reason.
    auto refused = [&](const QString& target, const char* reason, const std::function<void()>& write) {
        system.answers.clear();
        QElapsedTimer clock;
        clock.start();
        write();
        EXPECT_LT(clock.elapsed(), 2000) << target.toStdString();
        ASSERT_EQ(system.answers.messages.size(), 1) << target.toStdString();
        EXPECT_EQ(system.answers.messages[0].kind, plat::Message::Error);
        EXPECT_TRUE(system.answers.lastText().contains(target)) << system.answers.lastText().toStdString();
        EXPECT_TRUE(system.answers.lastText().contains(reason)) << system.answers.lastText().toStdString();
    };
    // Every writing action is tried against a fresh pipe of its own and against the folder.
    for (const char* action : {"exportPdf", "exportJpeg", "exportXls", "saveReport"}) {
        const QString pipe = dir.filePath(QStringLiteral("管道_%1").arg(action));
        ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const auto& [target, reason] : {std::pair{pipe, "不是普通文件"}, std::pair{folder, "这是一个文件夹"}})
            refused(target, reason, [&] {
                system.answers.files << plat::FileAnswer{target};
                trigger(&preview, action);
            });
        // The pipe is still not a regular file, so no write replaced it.
        EXPECT_FALSE(QFileInfo(pipe).isFile()) << action;
    }
    const QString pipe = dir.filePath("管道.rmf");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The designer is given the pipe as the path it saves to.
    plat::ReportDesigner designer(loadShipped("sdg.rmf"), pipe, system.module->reportDatasets());
    designer.show();
    refused(pipe, "不是普通文件", [&] { EXPECT_FALSE(designer.save()); });
    EXPECT_FALSE(QFileInfo(pipe).isFile());
}

// showPreview opens the preview modally; only a report told so asks with the print dialog.
TEST_F(ReportWindows, ShowPreviewIsModalAndCarriesThePrintDialogChoice)
{
    // One row in w_pcbdy gives sdg.rmf data for a single page.
    system.module->bdado.run(QStringLiteral("insert into w_pcbdy(djh,gsmc) values('PC1','顺达运输')"));
    for (bool ask : {true, false}) {
        plat::Report report(system.module->reportDatasets());
        report.load(copyShipped(dir, "sdg.rmf"));
        report.setShowPrintDialog(ask);
        ASSERT_TRUE(report.prepare());
        bool seen = false;
        // The zero-delay timer fires inside the modal loop that showPreview starts; the lambda
        // checks the modal preview and rejects it, which ends that loop. If the ASSERT stops the
        // lambda, seen stays false and the check after showPreview fails.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<plat::ReportPreview*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            seen = true;
            EXPECT_EQ(preview->asksPrintDialog(), ask);
            EXPECT_EQ(preview->pageCount(), 1);
            preview->reject();
        });
        report.showPreview();
        EXPECT_TRUE(seen);
        // Removes the copy so that the next turn's copyShipped does not meet an existing file.
        QFile::remove(dir.filePath("sdg.rmf"));
    }
}

TEST_F(ReportWindows, DesignerAddsMovesUndoesAndSaves)
{
    const QString path = copyShipped(dir, "sdg.rmf");
    const plat::ReportTemplate original = loadShipped("sdg.rmf");
    plat::ReportDesigner designer(original, path, system.module->reportDatasets());
    designer.show();
    // The designer and its minimum size fit a 1024×740 area.
    EXPECT_LE(designer.width(), 1024);
    EXPECT_LE(designer.height(), 740);
    EXPECT_LE(designer.minimumSizeHint().width(), 1024);
    EXPECT_LE(designer.minimumSizeHint().height(), 740);
    plat::ReportCanvas* canvas = designer.canvas();
    EXPECT_FALSE(designer.livePreview().isNull());
    const int band = 0; // the title band
    const int before = int(designer.reportTemplate().bands[band].items.size());

    // Add a text where the clerk clicks.
    trigger(&designer, "addText");
    // pointOf maps millimetres within a band to canvas pixels.
    const QPoint at = canvas->pointOf(band, QPointF(5, 12));
    // A click in text-adding mode places a new text with its top-left at the clicked point, here
    // (5, 12) mm.
    mouse(canvas, QEvent::MouseButtonPress, at);
    mouse(canvas, QEvent::MouseButtonRelease, at);
    ASSERT_EQ(designer.reportTemplate().bands[band].items.size(), before + 1);
    const int item = before;
    EXPECT_EQ(designer.selectedItem(), item);
    const QRectF placed = designer.reportTemplate().bands[band].items[item].rect;
    EXPECT_EQ(placed.topLeft(), QPointF(5, 12));

    // Move it 20 mm to the right, then make it wider by its handle.
    drag(canvas, canvas->pointOf(band, placed.center()), canvas->pointOf(band, placed.center() + QPointF(20, 0)));
    QRectF moved = designer.reportTemplate().bands[band].items[item].rect;
    EXPECT_EQ(moved, placed.translated(20, 0));
    // Dragging the bottom-right corner resizes the item instead of moving it, making it 10 mm
    // wider.
    drag(canvas, canvas->pointOf(band, moved.bottomRight()), canvas->pointOf(band, moved.bottomRight() + QPointF(10, 0)));
    EXPECT_EQ(designer.reportTemplate().bands[band].items[item].rect.width(), moved.width() + 10);
    EXPECT_EQ(designer.undoStack()->count(), 3); // add, move, resize: one step each

    // The property panel edits the selected item.
    auto* text = designer.findChild<QLineEdit*>("propText");
    // setText does not emit editingFinished, so the signal is emitted by hand to commit the edit.
    text->setText("装货时间");
    emit text->editingFinished();
    EXPECT_EQ(designer.reportTemplate().bands[band].items[item].text, "装货时间");

    // A field item offers the columns of its dataset.
    const auto& masterItems0 = designer.reportTemplate().bands[1].items;
    // Band 1 is the master band; this finds the index of the item bound to cphm there.
    const int fieldItem = int(std::find_if(masterItems0.begin(), masterItems0.end(), [](const plat::ReportItem& i) { return i.field == "cphm"; }) - masterItems0.begin());
    designer.select(1, fieldItem);
    auto* field = designer.findChild<QComboBox*>("propField");
    EXPECT_GE(field->findText("khmc"), 0);
    field->setCurrentText("khmc");
    EXPECT_EQ(designer.reportTemplate().bands[1].items[fieldItem].field, "khmc");
    // Undoing the field change leaves four steps: add, move, resize and the text edit. The text
    // item is then selected again.
    trigger(&designer, "undo");
    designer.select(band, item);

    // Undo walks back to the template as loaded; redo forward again.
    trigger(&designer, "undo");
    trigger(&designer, "undo");
    EXPECT_EQ(designer.reportTemplate().bands[band].items[item].rect, moved);
    trigger(&designer, "undo");
    EXPECT_EQ(designer.reportTemplate().bands[band].items[item].rect, placed);
    trigger(&designer, "undo");
    EXPECT_EQ(designer.reportTemplate(), original);
    // Redo reapplies the add and the move, leaving the rectangle at the moved position.
    trigger(&designer, "redo");
    trigger(&designer, "redo");
    EXPECT_EQ(designer.reportTemplate().bands[band].items[item].rect, moved);

    // A taller band by its lower edge.
    const double height = designer.reportTemplate().bands[band].height;
    // Dragging the band's lower edge, at x 90 mm, changes the band height; pushing this new step
    // drops the remaining redo steps.
    drag(canvas, canvas->pointOf(band, QPointF(90, height)), canvas->pointOf(band, QPointF(90, height + 5)));
    EXPECT_EQ(designer.reportTemplate().bands[band].height, height + 5);

    // Dropped on the master band, the item moves there.
    const QRectF last = designer.reportTemplate().bands[band].items[item].rect;
    const int masterItems = int(designer.reportTemplate().bands[1].items.size());
    // The drag starts 1 mm inside the item and ends 1 mm in, at y 51 of the master band, so the
    // item's top-left lands at y 50 there.
    drag(canvas, canvas->pointOf(band, last.topLeft() + QPointF(1, 1)), canvas->pointOf(1, QPointF(last.x() + 1, 51)));
    // The title band is back to its item count before the add, which equals the index item.
    EXPECT_EQ(designer.reportTemplate().bands[band].items.size(), item);
    ASSERT_EQ(designer.reportTemplate().bands[1].items.size(), masterItems + 1);
    EXPECT_EQ(designer.reportTemplate().bands[1].items.last().rect.topLeft(), QPointF(last.x(), 50));
    EXPECT_EQ(designer.selectedBand(), 1);

    // Saved back to the file it came from.
    ASSERT_TRUE(designer.save());
    QString error;
    const auto saved = plat::readReportTemplate(path, &error);
    ASSERT_TRUE(saved.has_value()) << error.toStdString();
    EXPECT_EQ(*saved, designer.reportTemplate());
    EXPECT_TRUE(designer.undoStack()->isClean());
}

TEST_F(ReportWindows, FailedSaveNamesTheFileAndKeepsTheTemplate)
{
    // The folder does not exist, so save cannot create the file.
    const QString path = dir.filePath("没有的文件夹/sdg.rmf");
    plat::ReportDesigner designer(loadShipped("sdg.rmf"), path, system.module->reportDatasets());
    designer.show();
    // Item -1 selects the band itself, so remove deletes the title band as one undo step.
    designer.select(0, -1);
    trigger(&designer, "remove"); // the title band
    const plat::ReportTemplate edited = designer.reportTemplate();
    EXPECT_EQ(designer.undoStack()->count(), 1);
    EXPECT_FALSE(designer.save());
    ASSERT_EQ(system.answers.messages.size(), 1);
    EXPECT_EQ(system.answers.messages[0].kind, plat::Message::Error);
    EXPECT_TRUE(system.answers.lastText().contains(path));
    // A failed save keeps the edited template, leaves the stack not clean and creates no file.
    EXPECT_EQ(designer.reportTemplate(), edited);
    EXPECT_FALSE(designer.undoStack()->isClean());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The designer opened on a template file that does not exist yet starts empty; saving creates it.
TEST_F(ReportWindows, DesignOnAMissingFileCreatesIt)
{
    plat::Report report(system.module->reportDatasets());
    const QString path = dir.filePath("新模板");
    // Loading a missing file posts no message by itself; the one message seen at print comes
    // together with prepare.
    EXPECT_FALSE(report.load(path));
    // The timer fires inside the modal designer that design() opens; the empty template is saved
    // and the dialog closed so that design() returns.
    QTimer::singleShot(0, [&] {
        auto* designer = qobject_cast<plat::ReportDesigner*>(QApplication::activeModalWidget());
        ASSERT_NE(designer, nullptr);
        EXPECT_TRUE(designer->reportTemplate().bands.isEmpty());
        EXPECT_TRUE(designer->save());
        designer->reject();
    });
    report.design();
    EXPECT_TRUE(system.answers.messages.isEmpty());
    // The file is created under the given name with .rmf appended.
    EXPECT_TRUE(QFileInfo::exists(path + ".rmf"));
    EXPECT_TRUE(report.load(path));
}

} // namespace
