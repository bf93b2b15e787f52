#pragma once
#include <QWidget>

namespace plat {

// A business window of the frame: created when opened, shown maximised, loads its data at its
// first show, closes its datasets and frees itself when closed. Only one is open at a time.
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* parent = nullptr);
    // Business windows fill the frame; the operator, rights, parameter and similar windows sit
    // at the frame's top left corner in their own size.
    bool showsMaximized() const { return m_maximized; }
    void setShowsMaximized(bool maximized) { m_maximized = maximized; }
    // The buttons of the window's title bar (in the menu bar while maximised): windows without
    // them are left through their own "返回" or "关闭".
    enum class TitleButtons { All, None, MinimiseOnly };
    TitleButtons titleButtons() const { return m_titleButtons; }
    void setTitleButtons(TitleButtons buttons) { m_titleButtons = buttons; }

signals:
    // Emitted from the close handler, before the window is freed: the holder forgets it here.
    void closing();

protected:
    // Loads the window's data; runs once, at the first show (not again after un-minimising).
    virtual void firstShow() {}
    // Closes the data-module datasets the window opened.
    virtual void closeDatasets() {}
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_shown = false;
    bool m_maximized = true;
    TitleButtons m_titleButtons = TitleButtons::All;
};

} // namespace plat
