#pragma once
#include "childwindow.h"

#include <QDialog>
#include <QHash>
#include <QMenuBar>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>

namespace plat {

// The enabled state of the main menu's items, keyed by component name. Qt forces a hidden
// action disabled, yet hidden navigation buttons are gated by hidden items: the state lives
// here and is mirrored onto the actions.
class MenuRights {
public:
    explicit MenuRights(QMenuBar* menuBar = nullptr) : m_menuBar(menuBar) {}
    void setMenuBar(QMenuBar* menuBar) { m_menuBar = menuBar; }
    QMenuBar* menuBar() const { return m_menuBar; }

    void setEnabled(const QString& name, bool enabled);
    bool isEnabled(const QString& name) const;
    // The top-level menus' actions, in order, and the direct items of one of them (separators
    // included), as the rights passes walk them.
    QList<QAction*> topLevelItems() const;
    QList<QAction*> subItems(QAction* topLevel) const;

private:
    QMenuBar* m_menuBar;
    QHash<QString, bool> m_enabled;
};

// What a window below the main window may ask of it: the menu rights and the status bar.
class MainFrame {
public:
    virtual ~MainFrame() = default;
    virtual MenuRights& menuRights() = 0;
    virtual void setStatusText(int panel, const QString& text) = 0;
    virtual QString statusText(int panel) const = 0;
};

// How the main window reaches every business window and dialog: each layer registers its
// windows by class name; the main window creates them through these factories.
class WindowRegistry {
public:
    using WindowFactory = std::function<ChildWindow*()>;
    using DialogFactory = std::function<QDialog*(QWidget* owner)>;
    // The login: shown modally by the main window's start-up timer; sets LoginSucceeded.
    using LoginRunner = std::function<void(QWidget* owner, MainFrame& frame)>;

    static WindowRegistry& instance();

    // The one way a layer registers a window, keyed by the class's own name: a ChildWindow opens
    // in the frame, a dialog is shown modally over its owner.
    template <class Window>
    void add()
    {
        static_assert(std::is_same_v<decltype(&Window::qt_metacall), int (Window::*)(QMetaObject::Call, int, void**)>,
                      "a registered window declares Q_OBJECT: its class name is its key");
        const QString className = QString::fromLatin1(Window::staticMetaObject.className());
        if constexpr (std::is_base_of_v<ChildWindow, Window>)
            addWindow(className, [] { return new Window; });
        else
            addDialog(className, [](QWidget* owner) -> QDialog* { return new Window(owner); });
    }

    void addWindow(const QString& className, WindowFactory factory);
    void addDialog(const QString& className, DialogFactory factory);
    void setLogin(LoginRunner runner) { m_login = std::move(runner); }

    WindowFactory window(const QString& className) const { return m_windows.value(className); }
    DialogFactory dialog(const QString& className) const { return m_dialogs.value(className); }
    const LoginRunner& login() const { return m_login; }
    bool has(const QString& className) const { return m_windows.contains(className) || m_dialogs.contains(className); }
    QStringList windowNames() const { return m_windows.keys(); }
    QStringList dialogNames() const { return m_dialogs.keys(); }

private:
    QHash<QString, WindowFactory> m_windows;
    QHash<QString, DialogFactory> m_dialogs;
    LoginRunner m_login;
};

} // namespace plat
