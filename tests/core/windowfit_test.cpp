// Every registered window at the smallest screen the clerks use: opened in a 1024x768 frame it
// fits without scroll bars, and no visible box or button is narrower than what it holds. New
// windows are checked as they register. With QCFLEET_SCREENSHOTS set to a folder, the frame is
// saved there as a picture with each window open.
#include "contentkind.h"
#include "listwindow.h"
#include "main.h"
#include "mainframe.h"
#include "testsystem.h"
#include "windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Rows as the clerks type them: long names, full-length numbers, amounts of every size.
void seedRealisticRows(TestSystem& sys)
{
    const char* const statements[] = {
        "insert into w_clxxb(cphm,cllx,cjh,fdjh,bzsm,pclb,sscd) values('粤B88888挂','重型半挂牵引车','LSGWM4187N2000001','D6114ZLQB12345','年检到期前一个月提醒','自有','一车队')",
        "insert into w_clxxb(cphm,cllx,cjh,fdjh,bzsm,pclb,sscd) values('粤BW2345','厢式货车','LFV2A21K6J3000002','CA6DF3-24E5','','自有','二车队')",
        "insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values('欧阳建国','男','13912345678','44030019901231123X','广东省深圳市宝安区西乡街道固戍一路88号','A2驾照')",
        "insert into w_khmcb(khmc,pyzjh,bmmc,lxdh,khdz) values('广州市天河区顺丰达物流有限公司','gzsthqsfdwlyxgs','华南事业部','020-88889999','广州市天河区黄埔大道西路128号')",
        "insert into w_kxxb(kh,klb,ye,bzsm) values('6222021234567890123','中石化',800,'主卡')",
        "insert into w_kxxb(kh,klb,ye,bzsm) values('6222021234567890124','中石油',1234.56,'副卡')",
        "insert into w_kczb(drq,kh,klb,czje,jyzmc,bzsm) values('2026-12-01','6222021234567890123','中石化',800,'中石化深圳宝安西乡加油站','')",
        "insert into w_kczb(drq,kh,klb,czje,jyzmc,bzsm) values('2026-12-02','6222021234567890124','中石油',1234567.891,'中石油广州黄埔加油站','年度预存')",
        "insert into w_cljyxxb(drq,cphm,sjxm,kh,klb,jygg,jyje,jysl,bzsm) values('2026-12-03','粤B88888挂','欧阳建国','6222021234567890123','中石化','0#柴油',800,105.26,'')",
        "insert into w_cljyxxb(drq,cphm,sjxm,kh,klb,jygg,jyje,jysl,bzsm) values('2026-12-04','粤BW2345','欧阳建国','6222021234567890124','中石油','0#柴油',1234.56,162.443,'高速服务区')",
        "insert into jf_ygb(ygxm,pyzjh,lxdh,bzsm) values('欧阳建国','oyjg','13912345678','')",
        "insert into jf_spmcbd(spmc,xhgg,dw,dj,jf) values('轮胎','295/80R22.5','条',1850,0)",
    };
    for (const char* s : statements)
        sys.exec(QString::fromUtf8(s));
}

QString describe(const QWidget* w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        name += " \"" + b->text() + "\"";
    return name;
}

// Boxes as wide as their content kind (a text when they declare none), buttons as wide as their
// captions.
void expectBoxesShowTheirContent(const QWidget* window, const QString& where)
{
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // A box's ">>>" button shows only while its box has the focus: measured all the same.
        const bool boxButton = qobject_cast<const QPushButton*>(w) && qobject_cast<const QLineEdit*>(w->parentWidget());
        if (!w->isVisible() && !(boxButton && w->parentWidget()->isVisible()))
            continue;
        if (qobject_cast<const QLineEdit*>(w) && qobject_cast<const QComboBox*>(w->parentWidget()))
            continue; // the editor inside a combo box
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)) {
            const int needed = plat::boxWidthFor(w, plat::boxContent(w));
            EXPECT_GE(w->width(), needed) << where.toStdString() << ": " << describe(w).toStdString();
        } else if (const auto* b = qobject_cast<const QPushButton*>(w)) {
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 4)
                << where.toStdString() << ": " << describe(b).toStdString();
        }
    }
}

void saveScreenshot(QWidget* frame, const QString& name)
{
    const QString folder = qEnvironmentVariable("QCFLEET_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    frame->grab().save(folder + "/" + name + ".png");
}

class WindowFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerAllWindows();
        seedRealisticRows(sys);
        frame.resize(1024, 768);
        frame.show();
        frame.Timer1()->stop();
        QApplication::setActiveWindow(&frame);
    }
    void TearDown() override { frame.CloseOtherWindows(); }

    TestSystem sys;
    TFormmain frame;
};

TEST_F(WindowFitTest, EveryWindowFitsA1024x768FrameAndShowsWhatItsBoxesHold)
{
    const plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    QStringList names = registry.windowNames();
    names.sort();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : std::as_const(names)) {
        frame.showWindow(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        plat::ChildWindow* window = frame.openWindow(name);
        ASSERT_NE(window, nullptr) << name.toStdString();
        const QMdiArea* area = frame.mdiArea();
        const QWidget* sub = window->parentWidget();
        // Nothing squeezed below its minimum, nothing out of sight.
        EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry())) << name.toStdString();
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << name.toStdString();
        EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << name.toStdString();
        EXPECT_GE(window->width(), window->minimumSizeHint().width()) << name.toStdString();
        EXPECT_GE(window->height(), window->minimumSizeHint().height()) << name.toStdString();
        expectBoxesShowTheirContent(window, name);
        saveScreenshot(&frame, name);
        // The entry dialog that a list's 新增 opens, measured the same way.
        const auto* list = qobject_cast<md::ReferenceListWindow*>(window);
        for (QPushButton* add : list ? window->findChildren<QPushButton*>() : QList<QPushButton*>()) {
            if (add->text() != "新增" || !add->isVisible())
                continue;
            bool shown = false;
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr) << name.toStdString();
                shown = true;
                EXPECT_LE(dialog->frameGeometry().width(), 1024) << name.toStdString();
                EXPECT_LE(dialog->frameGeometry().height(), 768) << name.toStdString();
                expectBoxesShowTheirContent(dialog, name + " 新增");
                saveScreenshot(dialog, name + "-new");
                dialog->done(0);
            });
            add->click();
            EXPECT_TRUE(shown) << name.toStdString();
        }
    }

    names = registry.dialogNames();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        std::unique_ptr<QDialog> dialog(registry.dialog(name)(&frame));
        dialog->show();
        QCoreApplication::processEvents();
        // A maximised dialog takes whatever screen it is on.
        if (!dialog->isMaximized()) {
            EXPECT_LE(dialog->frameGeometry().width(), 1024) << name.toStdString();
            EXPECT_LE(dialog->frameGeometry().height(), 768) << name.toStdString();
        }
        expectBoxesShowTheirContent(dialog.get(), name);
        saveScreenshot(dialog.get(), name);
        dialog->close();
    }
}

} // namespace
