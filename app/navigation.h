#pragma once

// The navigation panel's buttons and the main menu's items: what each is called, says, opens
// and whether it is shown.
struct NavigationButton {
    const char* name;
    const char* caption;
    const char* gate;   // the menu item whose state the button tests first; nullptr: none
    const char* window; // class of the business window it opens
    bool shown;
};

struct MenuEntry {
    const char* menu;    // the top-level menu it belongs to
    const char* name;    // nullptr for an unnamed separator
    const char* caption; // nullptr for a separator
    const char* window;  // class it opens; nullptr for the items with their own action
    bool shown;
};

struct TopMenu {
    const char* name;
    const char* caption;
};

extern const NavigationButton kNavigationButtons[];
extern const int kNavigationButtonCount;
extern const TopMenu kTopMenus[];
extern const int kTopMenuCount;
extern const MenuEntry kMenuEntries[];
extern const int kMenuEntryCount;
