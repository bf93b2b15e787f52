// 主窗口 (晴川货运公司车辆费用管理软件): the clerk opens every business window from its navigation panel and menu.
#include "main.h"

#include "apppaths.h"
#include "childwindow.h"
#include "dbware.h"
#include "dbcause.h"
#include "errorlog.h"
#include "guard.h"
#include "messages.h"
#include "navigation.h"
#include "shell.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

// Q_INIT_RESOURCE may not be used inside a namespace, so it sits in this file-scope function. It
// makes the :/app/ pictures available before the constructor loads the icon.
static void initAppResource()
{
    Q_INIT_RESOURCE(app);
}

// The frame's own title. It is also the caption of the start-up error box and the prefix to which
// followActiveWindowTitle adds the child's title.
const QString kApplicationTitle = QStringLiteral("晴川货运公司车辆费用管理软件");

namespace {

// The frame's client area: the background picture stretched over it. The picture is decoded
// once the frame is on the screen, so that start-up does not wait for it.
class BackgroundArea : public QMdiArea {
public:
    explicit BackgroundArea(QWidget* parent) : QMdiArea(parent) { setObjectName(QStringLiteral("Image1")); }
    bool pictureLoaded() const { return !m_picture.isNull(); }
    // Runs done once the picture has been painted on the screen.
    void whenPictureShown(std::function<void()> done) { m_whenPictureShown = std::move(done); }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMdiArea::showEvent(event);
        // Only the first showing queues a decode; showing the area again after hiding it does not
        // load the picture twice.
        if (m_decodeQueued)
            return;
        m_decodeQueued = true;
        // A zero timer runs after the pending events, so the frame is painted once without the
        // picture before the decode starts.
        QTimer::singleShot(0, this, plat::guard(this, [this] {
            m_picture.load(QStringLiteral(":/app/background.jpg"));
            // Repaints the area now that m_picture holds the picture.
            viewport()->update();
        }));
    }

    void paintEvent(QPaintEvent* event) override
    {
        // Until the decode finishes, the area paints as a plain MDI area.
        if (m_picture.isNull()) {
            QMdiArea::paintEvent(event);
            return;
        }
        QPainter p(viewport());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretched to the whole viewport, whatever its proportions. Below, exchange empties
        // m_whenPictureShown, so the callback runs once however often the area repaints.
        p.drawImage(viewport()->rect(), m_picture);
        // After this paint has reached the screen.
        if (m_whenPictureShown)
            QMetaObject::invokeMethod(this, std::exchange(m_whenPictureShown, {}), Qt::QueuedConnection);
    }

private:
    QImage m_picture;
    bool m_decodeQueued = false;
    std::function<void()> m_whenPictureShown;
};

// The start-up benchmark (bench/startup_bench) passes the moment it started the process
// (monotonic clock, nanoseconds) in QCFLEET_EXIT_AFTER_SHOW: the program then prints the time
// since then, once its frame is painted with the background picture (the local database open),
// and ends. True when it ends.
bool endsAfterStartupBenchmark(BackgroundArea* area)
{
    // Unset means a normal start, and the caller goes on to the login timer.
    if (!qEnvironmentVariableIsSet("QCFLEET_EXIT_AFTER_SHOW"))
        return false;
    const qint64 startedNs = qgetenv("QCFLEET_EXIT_AFTER_SHOW").toLongLong();
    area->whenPictureShown([startedNs] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Nanoseconds since the monotonic clock's zero: 12 s and 500000000 ns give 12500000000.
        // The difference divided by 1e6 prints as milliseconds with three decimals.
        const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        std::printf("shown %.3f\n", (nowNs - startedNs) / 1e6);
        std::fflush(stdout);
        // Ends the event loop with status 0 once the time is printed.
        QCoreApplication::exit(0);
    });
    return true;
}

// The navigation panel "导航向导": rolls up sideways to a narrow strip; it cannot be closed.
class NavigationPanel : public QFrame {
public:
    explicit NavigationPanel(QWidget* parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("ExPanel1"));
        setFrameShape(QFrame::StyledPanel);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(2, 2, 2, 2);
        auto* header = new QHBoxLayout;
        m_title = new QLabel(QStringLiteral("导航向导"), this);
        m_title->setStyleSheet(QStringLiteral("font-weight: bold;"));
        m_roll = new QToolButton(this);
        m_roll->setObjectName(QStringLiteral("ExPanel1Roll"));
        m_roll->setText(QStringLiteral("«"));
        m_roll->setAutoRaise(true);
        header->addWidget(m_title, 1);
        header->addWidget(m_roll);
        outer->addLayout(header);
        m_inner = new QWidget(this);
        m_inner->setObjectName(QStringLiteral("Pcssz"));
        m_buttons = new QVBoxLayout(m_inner);
        m_buttons->setContentsMargins(4, 4, 4, 4);
        m_buttons->setSpacing(6);
        outer->addWidget(m_inner, 1);
        // A fixed width, so the MDI area beside it, with stretch 1, takes the rest of the row.
        setFixedWidth(kOpenWidth);
        // The roll button is the only control in the header; it toggles between the two widths.
        QObject::connect(m_roll, &QToolButton::clicked, this, plat::guard(this, [this] { setRolledUp(!m_rolledUp); }));
    }

    QWidget* inner() const { return m_inner; }
    QVBoxLayout* buttons() const { return m_buttons; }
    bool rolledUp() const { return m_rolledUp; }
    // Rolled up, the buttons and title are hidden and the panel shrinks to 30 pixels, with » to
    // open it again. Unrolled, it is 180 wide with «.
    void setRolledUp(bool up)
    {
        m_rolledUp = up;
        m_inner->setVisible(!up);
        m_title->setVisible(!up);
        m_roll->setText(up ? QStringLiteral("»") : QStringLiteral("«"));
        setFixedWidth(up ? kClosedWidth : kOpenWidth);
    }

private:
    static constexpr int kOpenWidth = 180;
    static constexpr int kClosedWidth = 30;
    QLabel* m_title;
    QToolButton* m_roll;
    QWidget* m_inner;
    QVBoxLayout* m_buttons;
    bool m_rolledUp = false;
};

} // namespace

TFormmain::TFormmain(QWidget* parent) : QMainWindow(parent)
{
    // Nothing here may touch the data module: it is created after the main window.
    initAppResource();
    setObjectName(QStringLiteral("Formmain"));
    setWindowTitle(kApplicationTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/icon.png")));

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_mdi = new BackgroundArea(central);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(central);
    // Queued: a maximised child rewrites the frame's title itself as it activates.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, plat::guard(this, [this] {
        QMetaObject::invokeMethod(this, [this] { followActiveWindowTitle(); }, Qt::QueuedConnection);
    }));

    // Navigation is added to the row before m_mdi, so the panel sits to the left of the area.
    buildMenu();
    buildNavigation();
    row->addWidget(m_mdi, 1);
    buildStatusBar();

    // A one-shot, one-second timer. FormShow starts it once the local database is open, and its
    // timeout runs the login.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, plat::guard(this, [this] { Timer1Timer(); }));
}

TFormmain::~TFormmain() = default;

// m_rights keeps each item's enabled state by object name. Top menus start enabled, captioned
// items of the About menu start enabled, and every other captioned item starts disabled.
void TFormmain::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    m_rights.setMenuBar(bar);
    QHash<QString, QMenu*> menus;
    for (int i = 0; i < kTopMenuCount; ++i) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(kTopMenus[i].caption));
        menu->setObjectName(QString::fromUtf8(kTopMenus[i].name) + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(QString::fromUtf8(kTopMenus[i].name));
        menus.insert(QString::fromUtf8(kTopMenus[i].name), menu);
        m_rights.setEnabled(QString::fromUtf8(kTopMenus[i].name), true);
    }
    for (int i = 0; i < kMenuEntryCount; ++i) {
        const MenuEntry& e = kMenuEntries[i];
        QMenu* menu = menus.value(QString::fromUtf8(e.menu));
        // A null caption marks a separator; its visibility still follows the table's shown flag.
        QAction* a = e.caption ? menu->addAction(QString::fromUtf8(e.caption)) : menu->addSeparator();
        const QString name = e.name ? QString::fromUtf8(e.name) : QString();
        a->setObjectName(name);
        a->setVisible(e.shown);
        if (!e.caption) {
            // Separators: only N52 starts enabled; none does anything.
            if (!name.isEmpty())
                m_rights.setEnabled(name, name == QLatin1String("N52"));
            continue;
        }
        const bool business = QString::fromUtf8(e.menu) != QLatin1String("About");
        m_rights.setEnabled(name, !business);
        // N9 opens help on F1 from any window of the program, n22 closes the frame, and every
        // other item opens the window its table row names.
        if (name == QLatin1String("N9")) {
            a->setShortcut(QKeySequence(Qt::Key_F1));
            a->setShortcutContext(Qt::ApplicationShortcut);
            connect(a, &QAction::triggered, this, plat::guard(this, [this] { showHelp(); }));
        } else if (name == QLatin1String("n22")) {
            connect(a, &QAction::triggered, this, plat::guard(this, [this] { close(); }));
        } else {
            connect(a, &QAction::triggered, this, plat::guard(this, [this, name] { openFromMenu(name); }));
        }
    }
}

void TFormmain::buildNavigation()
{
    auto* panel = new NavigationPanel(centralWidget());
    // Relies on the central widget's layout being the QHBoxLayout made in the constructor.
    static_cast<QHBoxLayout*>(centralWidget()->layout())->addWidget(panel);
    for (int i = 0; i < kNavigationButtonCount; ++i) {
        const NavigationButton& b = kNavigationButtons[i];
        auto* button = new QPushButton(QString::fromUtf8(b.caption), panel->inner());
        const QString name = QString::fromUtf8(b.name);
        button->setObjectName(name);
        button->setMinimumHeight(34);
        button->setVisible(b.shown);
        panel->buttons()->addWidget(button);
        // The name is captured by value, so each button looks itself up in the table when clicked.
        connect(button, &QPushButton::clicked, this, plat::guard(this, [this, name] { openFromButton(name); }));
    }
    // A hidden button of the panel without any action.
    auto* spare = new QPushButton(panel->inner());
    spare->setObjectName(QStringLiteral("bitxtts"));
    spare->setVisible(false);
    panel->buttons()->addWidget(spare);
    panel->buttons()->addStretch(1);
}

void TFormmain::buildStatusBar()
{
    m_status = statusBar();
    m_status->setObjectName(QStringLiteral("sb1"));
    // Five sunken, fixed-width panels, indexed 0 to 4 in this order. Panels 0 and 2 hold captions,
    // and the rest start empty.
    const struct {
        const char* text;
        int width;
        bool centred;
    } panels[] = {{"当前操作员：", 160, true}, {"", 160, false}, {"日期：", 160, true}, {"", 160, false}, {"", 190, false}};
    for (const auto& p : panels) {
        auto* label = new QLabel(QString::fromUtf8(p.text), m_status);
        label->setFixedWidth(p.width);
        label->setAlignment((p.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        m_status->addWidget(label);
        m_panels << label;
    }
}

void TFormmain::setStatusText(int panel, const QString& text)
{
    // An index outside 0 to 4, such as -1 or 5, is ignored.
    if (panel >= 0 && panel < m_panels.size())
        m_panels[panel]->setText(text);
}

QString TFormmain::statusText(int panel) const
{
    // Empty for an index outside the panels.
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void TFormmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // FormShow runs on the first show event only, not on later ones.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFormmain::FormShow()
{
    // Dates read and are typed as yyyy-mm-dd everywhere: the field-text rules of the datasets
    // and the date boxes do that, whatever the desktop's regional settings are.
    QString error;
    // A missing data module counts as a failed open, with no driver text in error.
    if (!dbhouse || !dbhouse->OpenLocalDatabase(&error)) {
        // The usual text, then the cause; the driver's text in the details and the support log.
        plat::logFailure(QStringLiteral("打开本地数据库"), error);
        plat::showWithDetails(this, plat::Message::Information,
                              QStringLiteral("bddata error\n") + plat::failureCause(QString(), error), error, kApplicationTitle);
        // The message loop may not run yet: post the end of the program.
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return;
    }
    // The benchmark ends without the login, so the timer is not started.
    if (endsAfterStartupBenchmark(static_cast<BackgroundArea*>(m_mdi)))
        return;
    m_timer->start();
}

void TFormmain::Timer1Timer()
{
    m_timer->stop();
    // Reset first, so only a login run this time can leave it true. With no login registered, the
    // frame closes.
    LoginSucceeded = false;
    if (const auto& login = plat::WindowRegistry::instance().login())
        login(this, *this);
    if (!LoginSucceeded)
        close();
}

void TFormmain::closeEvent(QCloseEvent* event)
{
    // Child windows are closed before the other top-level windows; the close is always accepted.
    m_mdi->closeAllSubWindows();
    CloseOtherWindows();
    event->accept();
    // Closing the main window ends the program.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TFormmain::CloseOtherWindows()
{
    // Closes every MDI child, then every other visible top-level window except the frame itself
    // and open menus.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        sub->close();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !w->inherits("QMenu"))
            w->close();
}

// A button or menu item whose window this build does not have.
static const QString kFunctionNotAvailable = QStringLiteral("此功能暂不可用！");

void TFormmain::openFromButton(const QString& buttonName)
{
    // Linear search by object name; an unknown name does nothing.
    for (int i = 0; i < kNavigationButtonCount; ++i) {
        const NavigationButton& b = kNavigationButtons[i];
        if (buttonName != QLatin1String(b.name))
            continue;
        const QString window = QString::fromUtf8(b.window);
        // A gate is a name in m_rights; a disabled gate refuses the button before the registry is
        // asked.
        if (b.gate && !m_rights.isEnabled(QString::fromUtf8(b.gate))) {
            plat::showInfo(this, QStringLiteral("您没有此操作权限"));
            return;
        }
        if (!plat::WindowRegistry::instance().has(window)) {
            plat::showInfo(this, kFunctionNotAvailable);
            return;
        }
        showWindow(window);
        return;
    }
}

void TFormmain::openFromMenu(const QString& itemName)
{
    for (int i = 0; i < kMenuEntryCount; ++i) {
        const MenuEntry& e = kMenuEntries[i];
        // Entries without a name or a window never match.
        if (!e.name || itemName != QLatin1String(e.name) || !e.window)
            continue;
        const QString window = QString::fromUtf8(e.window);
        if (!plat::WindowRegistry::instance().has(window)) {
            plat::showInfo(this, kFunctionNotAvailable);
            return;
        }
        showWindow(window);
        return;
    }
}

void TFormmain::showWindow(const QString& className)
{
    // A dialog (导入客户资料) is shown modally over the main window; a business window stays open.
    const plat::WindowRegistry& registry = plat::WindowRegistry::instance();
    // The dialog is built, run and deleted inside plat::guarded, without closing the open child
    // windows.
    if (const auto factory = registry.dialog(className)) {
        plat::guarded(this, [&] {
            QDialog* dialog = factory(this);
            dialog->exec();
            delete dialog;
        });
        return;
    }
    // Every open child is closed before a business window opens. If the same class is still
    // recorded in m_open afterwards, nothing new opens.
    CloseOtherWindows();
    if (m_open.value(className))
        return;
    const auto factory = registry.window(className);
    if (!factory)
        return;
    plat::ChildWindow* window = nullptr;
    // A factory that fails inside plat::guarded leaves window null, and nothing is recorded or
    // shown.
    plat::guarded(this, [&] { window = factory(); });
    if (!window)
        return;
    m_open.insert(className, window);
    // The class leaves m_open when its window signals closing, so it can be opened again.
    connect(window, &plat::ChildWindow::closing, this, plat::guard(this, [this, className] { m_open.remove(className); }));
    // None keeps only the title; MinimiseOnly adds the system menu and the minimise button; All
    // leaves Qt's default buttons.
    Qt::WindowFlags flags = Qt::SubWindow;
    switch (window->titleButtons()) {
    case plat::ChildWindow::TitleButtons::All:
        break;
    case plat::ChildWindow::TitleButtons::None:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    case plat::ChildWindow::TitleButtons::MinimiseOnly:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
        break;
    }
    QMdiSubWindow* sub = m_mdi->addSubWindow(window, flags);
    // Closing the frame deletes it together with the child window inside it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(window->windowTitle());
    // A window left through its own 返回 takes its frame along: the frame's title forgets it and
    // the start picture shows again.
    connect(window, &plat::ChildWindow::closing, sub, plat::guard(sub, [sub] {
        // Queued, and skipped when the frame is already hidden, so a frame that is closing itself
        // is not closed a second time.
        QMetaObject::invokeMethod(sub, [sub] {
            if (sub->isVisible())
                sub->close();
        }, Qt::QueuedConnection);
    }));
    if (window->showsMaximized()) {
        sub->showMaximized();
    } else {
        // Windows that do not show maximised open at the fixed ChildWindowLeft and ChildWindowTop
        // position.
        sub->move(ChildWindowLeft, ChildWindowTop);
        sub->show();
    }
}

void TFormmain::followActiveWindowTitle()
{
    const QMdiSubWindow* active = m_mdi->activeSubWindow();
    const QString child = active && active->widget() ? active->widget()->windowTitle() : QString();
    // With a child titled 系统初始化 the frame reads 晴川货运公司车辆费用管理软件 - [系统初始化]. With none active, or an
    // untitled one, it shows just the program title.
    setWindowTitle(child.isEmpty() ? kApplicationTitle : kApplicationTitle + QStringLiteral(" - [") + child + QLatin1Char(']'));
}

QString TFormmain::helpDocumentPath()
{
    // help.rtf in the program's directory.
    return plat::programDir() + QStringLiteral("/help.rtf");
}

void TFormmain::showHelp()
{
    // A missing document, or nothing to open it with, shows nothing.
    if (QFileInfo::exists(helpDocumentPath()))
        plat::openLocalPath(helpDocumentPath());
}
