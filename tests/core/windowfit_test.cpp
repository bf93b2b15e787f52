// Every registered window at the smallest screen the clerks use: opened in a 1024x768 frame it
// fits without scroll bars, and no visible box or button is narrower than what it holds. So does
// every dialog its buttons open (new and modified entries, receipts, payments, the trip, dispatch,
// return and repair editors). The grids of both show dates, names, addresses and money whole under
// whole titles. New windows are checked as they register. With QCFLEET_SCREENSHOTS set to a
// folder, the frame is saved there as a picture with each window open.
#include "clock.h"
#include "contentkind.h"
#include "datasetmodel.h"
#include "editbuffer.h"
#include "fieldtext.h"
#include "listgrid.h"
#include "listwindow.h"
#include "main.h"
#include "mainframe.h"
#include "testsystem.h"
#include "windowwalk.h"
#include "windows.h"
#include "xzclys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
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
    const QString today = plat::dateText(plat::today());
    sys.exec(QString::fromUtf8("insert into w_pcb(drq,djh,cclx,cphm,sscd,pclb,sjxm,ksaddr,jsaddr,khmc,bmmc,ysdj,wddj,sfhc,bzsm) "
                               "values('%1 00:00:00','PC2612130001','出车','粤B88888挂','一车队','自有','欧阳建国',"
                               "'广东省深圳市宝安区西乡街道固戍一路88号','广州市天河区黄埔大道西路128号','广州市天河区顺丰达物流有限公司',"
                               "'华南事业部',12.5,10,'否','')").arg(today));
    // A whole trip as the clerk enters it, for 修改 and the receivables.
    TFormxzclys editor;
    editor.BitBtn1Click();
    const QList<QPair<QString, QVariant>> line = {
        {"khmc", QString::fromUtf8("广州市天河区顺丰达物流有限公司")}, {"cphm", QString::fromUtf8("粤B88888挂")},
        {"zhdd", QString::fromUtf8("广东省深圳市宝安区西乡街道固戍一路88号")}, {"xhdd", QString::fromUtf8("广州市天河区黄埔大道西路128号")},
        {"drqc", today}, {"hwmc", QString::fromUtf8("热轧钢卷")}, {"zl", 31.25}, {"yfdj", 86.4}, {"yskje", 1200.0}};
    for (const auto& [field, value] : line)
        editor.buffer()->setValue(0, field, value);
    editor.buffer()->post(0);
    editor.BitBtn2Click();
    sys.answers.clear();
}

// Every line of a column's title fits the column, and the header is tall enough for its lines.
void expectTitleWhole(const QTableView* grid, int column, const std::string& what)
{
    const QFontMetrics titles = grid->horizontalHeader()->fontMetrics();
    const QStringList lines = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().split('\n');
    for (const QString& l : lines)
        EXPECT_GE(grid->columnWidth(column), titles.horizontalAdvance(l) + 4) << what;
    EXPECT_GE(grid->horizontalHeader()->height(), int(lines.size()) * titles.height()) << what;
}

// Grids show their dates, names, addresses and money whole, under titles shown whole.
void expectGridsShowTheirContent(const QWidget* window, const QString& where)
{
    using K = plat::ContentKind;
    const auto mustShowWhole = [](K kind) { return kind == K::Date || kind == K::Name || kind == K::Address || kind == K::Money; };
    for (const auto* grid : window->findChildren<plat::EditBufferGrid*>()) {
        if (!grid->isVisible())
            continue;
        const auto& columns = grid->buffer()->config().columns;
        for (int c = 0; c < columns.size(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const std::string what = where.toStdString() + ": " + columns.at(c).caption.toStdString();
            if (mustShowWhole(columns.at(c).content)) {
                EXPECT_GE(grid->columnWidth(c), plat::contentTextWidth(columns.at(c).content, grid->fontMetrics()) + 4) << what;
            }
            expectTitleWhole(grid, c, what);
        }
    }
    for (const auto* grid : window->findChildren<plat::ListGrid*>()) {
        if (!grid->isVisible())
            continue;
        const QList<plat::GridColumn>& columns = static_cast<const plat::DatasetModel*>(grid->model())->columns();
        for (int c = 0; c < columns.size(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const plat::GridColumn& column = columns.at(c);
            const std::string what = where.toStdString() + " " + grid->objectName().toStdString() + ": " + column.caption.toStdString();
            if (mustShowWhole(column.content)) {
                EXPECT_GE(grid->columnWidth(c), plat::contentTextWidth(column.content, grid->fontMetrics()) + 4) << what;
            }
            // Room for a sort marker too.
            EXPECT_GE(grid->columnWidth(c), grid->titleWidth(column)) << what;
            expectTitleWhole(grid, c, what);
        }
    }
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
    QStringList opened;
    QStringList names = registry.windowNames();
    names.sort();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : std::as_const(names)) {
        plat::ChildWindow* window = showRegisteredWindow(frame, name);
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
        // Every dialog the window's buttons open (新增…, 修改…, 回车登记), measured the same way.
        const auto* list = qobject_cast<forms::ReferenceListWindow*>(window);
        // The grids and the buttons of every page of the window's tabs.
        QList<QPushButton*> openers;
        forEachTabPage(window, [&](QTabWidget* tabs, int page) {
            expectGridsShowTheirContent(window, tabs ? name + " " + tabs->tabText(page) : name);
            for (QPushButton* b : window->findChildren<QPushButton*>()) {
                const QString caption = b->text();
                const bool opens = caption.contains("新增") || caption.startsWith("修改") || caption == "回车登记";
                if (opens && b->isVisible() && b->isEnabled() && !openers.contains(b))
                    openers.append(b);
            }
        });
        for (QPushButton* opener : std::as_const(openers)) {
            const QString caption = opener->text();
            for (QWidget* w = opener; w; w = w->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                    tabs->setCurrentWidget(w);
            if (!opener->isVisible())
                continue;
            QStringList shown;
            // Each modal dialog that comes up while the button runs, chained ones too.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                const QString where = name + " " + caption + " → " + dialog->metaObject()->className();
                shown << dialog->metaObject()->className();
                if (!dialog->isMaximized()) {
                    EXPECT_LE(dialog->frameGeometry().width(), 1024) << where.toStdString();
                    EXPECT_LE(dialog->frameGeometry().height(), 768) << where.toStdString();
                }
                expectBoxesShowTheirContent(dialog, where);
                expectGridsShowTheirContent(dialog, where);
                saveScreenshot(dialog, name + "-" + caption);
                dialog->done(0);
            });
            watch.start(0);
            opener->click();
            watch.stop();
            QCoreApplication::processEvents();
            if (list && caption == "新增") {
                EXPECT_EQ(shown.size(), 1) << name.toStdString();
            }
            for (const QString& dialog : std::as_const(shown))
                opened << name + " " + caption + " → " + dialog;
            sys.answers.clear();
        }
    }
    // The dialogs of the transport and money windows are among them.
    for (const char* expected : {"TFormclysgl 新增整趟运输单 → TFormxzclys", "TFormclysgl 修改 → TFormxzclys"})
        EXPECT_TRUE(opened.contains(QString::fromUtf8(expected))) << expected;
    std::printf("dialogs opened:\n%s\n", qPrintable(opened.join('\n')));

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
