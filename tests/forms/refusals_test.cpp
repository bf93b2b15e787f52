// What a refusal tells the clerk in the entry dialogs: the box it is about, by its caption, with
// the cursor in it and everything typed still there; and what a handler lets through is shown,
// never ending the program.
#include "clock.h"
#include "guard.h"
#include "messages.h"
#include "testsystem.h"
#include "xzcl.h"
#include "khzlcx.h"
#include "xzkhzl.h"
#include "xzpc.h"
#include "xzzc.h"

#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A refusal's message is the refused box's caption in “” and "：", followed by one of these texts.
const QString Invisible = QStringLiteral("文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。");
const QString TooLarge = QStringLiteral("数值超出范围！数值不能超过一百亿（10000000000）。");

class RefusalTest : public ::testing::Test {
protected:
    TestSystem sys;
    void SetUp() override { plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(9, 0))); }
    void TearDown() override { plat::releaseClock(); }
};

// make builds and prepares a dialog. typed fills the boxes, and refusedBox must hold the focus
// after the save. The dialog must show message as its only message, and table must stay empty.
struct Case {
    const char* what;
    std::function<QDialog*()> make;
    QList<std::pair<const char*, QString>> typed; // box, text
    const char* refusedBox;
    const char* saveButton;
    QString message;
    const char* table;
};

TEST_F(RefusalTest, EntryDialogsNameTheRefusedBoxAndPutTheCursorInIt)
{
    // U+200B, and U+202E in the address case, are invisible control characters. Each one must be
    // refused even inside otherwise valid text.
    const QString zeroWidth = QStringLiteral("\u200b");
    // 10000000001 in the price case is one above the hundred-hundred-million limit named in the
    // message.
    const Case cases[] = {
        {"编辑车辆 车牌号", [] { auto* d = new TFormxzcl; d->reset(); return d; },
         {{"Edit1", "鄂A" + zeroWidth + "1"}}, "Edit1", "BitBtn1", "“车牌号”：" + Invisible, "w_clxxb"},
        {"编辑车辆 备注说明", [] { auto* d = new TFormxzcl; d->reset(); return d; },
         {{"Edit1", "鄂A1"}, {"Edit4", "备" + zeroWidth}}, "Edit4", "BitBtn1", "“备注说明”：" + Invisible, "w_clxxb"},
        {"新加客户资料 客户地址", [] { auto* d = new TFormxzkhzl; d->reset(); return d; },
         {{"Edit1", "晴川"}, {"Edit5", QStringLiteral("武汉\u202e")}}, "Edit5", "spSkinButton4", "“客户地址”：" + Invisible, "w_khmcb"},
        {"新增付款 摘要", [] { auto* d = new TFormxzzc; d->ini(); return d; },
         {{"Edit1", "修" + zeroWidth + "车"}, {"Edit2", "10"}}, "Edit1", "BitBtn1", "“摘要”：" + Invisible, "dd_hkb"},
        {"编辑派车 车牌号码", [] { auto* d = new TFormxzpc; d->iniClick(); return d; },
         {{"Edit2", "2024-05-20"}, {"Edit5", "鄂A" + zeroWidth}}, "Edit5", "spSkinButton4", "“车牌号码”：" + Invisible, "w_pcb"},
        {"编辑派车 运输单价", [] { auto* d = new TFormxzpc; d->iniClick(); return d; },
         {{"Edit2", "2024-05-20"}, {"Edit5", "鄂A1"}, {"Edit13", "10000000001"}}, "Edit13", "spSkinButton4",
         "“运输单价”：" + TooLarge, "w_pcb"},
    };
    for (const Case& c : cases) {
        sys.answers.clear();
        // Each dialog is owned here and deleted at the end of its case, so cases do not share a
        // dialog.
        std::unique_ptr<QDialog> d(c.make());
        d->show();
        // Where a dialog has the ComboBox5 box, it is set to 现金 before the save.
        if (auto* method = d->findChild<QComboBox*>("ComboBox5"))
            method->setCurrentText("现金");
        for (const auto& [box, text] : c.typed)
            d->findChild<QLineEdit*>(box)->setText(text);
        d->findChild<QPushButton*>(c.saveButton)->click();
        EXPECT_EQ(sys.answers.texts(), QStringList{c.message}) << c.what;
        EXPECT_EQ(d->focusWidget(), d->findChild<QLineEdit*>(c.refusedBox)) << c.what;
        // A refusal must keep every typed text exactly as it was, invisible characters included.
        for (const auto& [box, text] : c.typed)
            EXPECT_EQ(d->findChild<QLineEdit*>(box)->text(), text) << c.what;
        // The refused save must have written no row.
        EXPECT_EQ(sys.scalar(QString("select count(*) from %1").arg(c.table)), "0") << c.what;
    }
}

// 新加客户资料 as its list opens it: Tab from the last box to 保存, Enter; and again for the next.
TEST_F(RefusalTest, EnterOnTheFocusedSaveButtonSaves)
{
    TFormkhzlcx list;
    list.show();
    QStringList focused;
    // The new-entry dialog opens modally, so this timer runs inside its event loop. A failed
    // ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFormxzkhzl*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QApplication::setActiveWindow(d);
        // The same dialog saves both names, so it must stay open and accept a second entry after a
        // save.
        for (const QString name : {"晴川", "汉江"}) {
            d->setBoxText("Edit1", name);
            d->edit("Edit5")->setFocus();
            QTest::keyClick(d->edit("Edit5"), Qt::Key_Tab);
            focused << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // Closing the dialog ends its modal loop; only then does the click return.
        d->close();
    });
    list.findChild<QPushButton*>("spSkinButton1")->click(); // 新增
    EXPECT_EQ(focused, (QStringList{"spSkinButton4", "spSkinButton4"}));
    EXPECT_EQ(sys.answers.texts(), (QStringList{"保存成功！", "保存成功！"}));
    EXPECT_EQ(sys.scalar("select count(*) from w_khmcb"), "2");
}

// A window whose handlers throw past every guard of their own.
class CarelessBox : public QWidget {
public:
    static constexpr QEvent::Type Refused = QEvent::Type(QEvent::User + 1);
    static constexpr QEvent::Type Failed = QEvent::Type(QEvent::User + 2);

protected:
    // No handler catches here, so both throws leave event().
    bool event(QEvent* e) override
    {
        if (e->type() == Refused)
            throw plat::UserError("金额超出范围！");
        if (e->type() == Failed)
            throw plat::DbError("disk I/O error", false, "10");
        return QWidget::event(e);
    }
};

// sendEvent delivers each event synchronously. Both throws must come back as messages: the
// UserError as its text, and the DbError as an Error message whose details contain the database
// text.
TEST_F(RefusalTest, WhatAHandlerLetsThroughIsShownAndTheProgramGoesOn)
{
    CarelessBox box;
    QEvent refused(CarelessBox::Refused);
    QEvent failed(CarelessBox::Failed);
    QApplication::sendEvent(&box, &refused);
    QApplication::sendEvent(&box, &failed);
    ASSERT_EQ(sys.answers.messages.size(), 2);
    EXPECT_EQ(sys.answers.messages.at(0).text, "金额超出范围！");
    EXPECT_EQ(sys.answers.messages.at(1).kind, plat::Message::Error);
    EXPECT_TRUE(sys.answers.messages.at(1).details.contains("disk I/O error"));
}

// The box of a refusal made while typing blocks its window while it is up: a click behind it does
// nothing, a key meant for the window answers the box; afterwards the keyboard is back where the
// clerk typed.
TEST_F(RefusalTest, TheRefusalBoxHoldsTheKeyboardAndBlocksItsWindow)
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* behind = new QPushButton("保存", &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(behind);
    int clicks = 0;
    QObject::connect(behind, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();
    // With no scripted answerer, showRefusal puts up a real QMessageBox; the answerer is put back
    // right after.
    plat::installAnswerer(nullptr);

    QStringList seen;
    // After 400 ms the visible message box is sought. A click on the save button behind it must
    // leave it up and add no click; Return, sent to the line edit, must close it.
    QTimer::singleShot(400, [&] {
        QMessageBox* refusal = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible())
                refusal = m;
        if (!refusal)
            return;
        seen << refusal->text();
        QTest::mouseClick(behind, Qt::LeftButton);
        seen << (refusal->isVisible() ? "still up" : "closed by the click");
        QTest::keyClick(box, Qt::Key_Return);
        seen << (refusal->isVisible() ? "Enter lost" : "closed by Enter");
    });
    // Never left waiting, whatever happens to the box.
    QTimer::singleShot(3000, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible())
                m->done(0);
    });
    // This call blocks until the message box is closed.
    plat::showRefusal(&window, "“车牌号”：不能为空！");
    plat::installAnswerer(&sys.answers);
    EXPECT_EQ(seen, (QStringList{"“车牌号”：不能为空！", "still up", "closed by Enter"}));
    EXPECT_EQ(clicks, 0);
    // Once the box is gone, the window must be active again, with the focus back in the line edit.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), box);
}

} // namespace
