// The program's look and language as every window gets it: Qt's own texts, the calendar and the
// file dialogs in Chinese, one CJK font for Latin and Han alike, read-only boxes that look
// read-only, idle progress bars that look like bars, and Enter on a focused button.
#include "testsystem.h"
#include "windowdriver.h"

#include "messages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QFontInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

TEST(AppearanceTest, QtsOwnTextsAndTheCalendarAreChinese)
{
    const struct {
        const char* context;
        const char* source;
        const char* chinese;
    } texts[] = {
        {"QPlatformTheme", "OK", "确定"},       // dialog buttons, the find box
        {"QPlatformTheme", "Cancel", "取消"},
        {"QFileDialog", "File &name:", "文件名称(&N)："}, // the file dialogs
    };
    for (const auto& t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.source).toStdString(), t.chinese) << t.source;
    // The menu of a text box.
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Undo"), "&Undo");
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "Select All"), "Select All");

    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().monthName(12).toStdString(), "十二月");
    EXPECT_EQ(calendar.locale().dayName(7, QLocale::ShortFormat).toStdString(), "周日");
}

TEST(AppearanceTest, OneCjkFontForDigitsLettersAndHan)
{
    const QFontInfo info(QApplication::font());
    EXPECT_EQ(info.family().toStdString(), "Noto Sans CJK SC");
}

TEST(AppearanceTest, ReadOnlyBoxesLookReadOnly)
{
    QLineEdit editable, readOnly;
    readOnly.setReadOnly(true);
    editable.show();
    readOnly.show();
    const QColor window = QApplication::palette().color(QPalette::Window);
    EXPECT_EQ(readOnly.palette().color(QPalette::Base), window);
    EXPECT_NE(editable.palette().color(QPalette::Base), window);
    readOnly.setReadOnly(false); // and back
    EXPECT_EQ(readOnly.palette().color(QPalette::Base), editable.palette().color(QPalette::Base));
}

// An idle bar under a row of filter boxes must not look like one more empty box: its trough is
// darker than the window, where a box is white.
TEST(AppearanceTest, AnIdleProgressBarReadsAsABarNotAsABox)
{
    QLineEdit box;
    for (int value : {-1, 0}) { // never started, and set back to the start
        QProgressBar bar;
        bar.setTextVisible(false);
        bar.setValue(value);
        bar.resize(300, 20);
        bar.show();
        const QImage shot = bar.grab().toImage();
        const QColor inside = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        EXPECT_NE(inside, box.palette().color(QPalette::Base)) << value;
        EXPECT_LT(inside.lightness(), QApplication::palette().color(QPalette::Window).lightness()) << value;
    }
}

// Tab to a button, Enter: it is pressed, as with Space. Enter in a box presses nothing.
TEST(AppearanceTest, EnterPressesTheFocusedButton)
{
    QDialog dialog;
    auto* box = new QLineEdit(&dialog);
    auto* push = new QPushButton("保存", &dialog);
    push->setAutoDefault(false);
    auto* tool = new QToolButton(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(push), static_cast<QWidget*>(tool)})
        layout->addWidget(w);
    int pushes = 0, tools = 0;
    QObject::connect(push, &QPushButton::clicked, [&] { ++pushes; });
    QObject::connect(tool, &QToolButton::clicked, [&] { ++tools; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(pushes, 0);
    push->setFocus();
    QTest::keyClick(push, Qt::Key_Return);
    QTest::keyClick(push, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pushes, 2);
    tool->setFocus();
    QTest::keyClick(tool, Qt::Key_Return);
    EXPECT_EQ(tools, 1);
}

// The file dialog's list names folders, file types and days in Chinese, and so do the filters
// the windows give it.
TEST(AppearanceTest, TheFileDialogSpeaksChinese)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir("运输单");
    QFile file(folder.path() + "/报表.xls");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    plat::installAnswerer(nullptr);
    QStringList shown;
    const auto answer = whenShown<QFileDialog>([&](QFileDialog* dialog) {
        auto* list = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(list, nullptr);
        QAbstractItemModel* model = list->model();
        const QModelIndex root = list->rootIndex();
        QTRY_COMPARE(model->rowCount(root), 2);
        for (int r = 0; r < model->rowCount(root); ++r)
            for (int c = 1; c < model->columnCount(root); ++c)
                shown << model->index(r, c, root).data().toString();
        shown << dialog->findChild<QComboBox*>("fileTypeCombo")->currentText();
        dialog->reject();
    });
    plat::FileRequest request;
    request.directory = folder.path();
    request.filters = {"Excel文件(*.xls)", "所有文件(*.*)"};
    plat::chooseFile(nullptr, request);
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_TRUE(shown.contains("文件夹")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains("xls 文件")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains("0 字节")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.filter(QRegularExpression("^" + today + " \\d\\d:\\d\\d$")).size() == 2) << shown.join('|').toStdString();
    EXPECT_EQ(shown.value(shown.size() - 1), "Excel文件(*.xls)");
}

} // namespace
