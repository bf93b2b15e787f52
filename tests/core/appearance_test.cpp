// The program's look and language as every window gets it: Qt's own texts and the calendar in
// Chinese, one CJK font for Latin and Han alike, read-only boxes that look read-only.
#include "testsystem.h"

#include <QApplication>
#include <QCalendarWidget>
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

} // namespace
