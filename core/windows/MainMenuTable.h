#pragma once
#include <QList>
#include <QString>

// The back office's main menu (component suiMainMenu1 of the main window) as
// data: every top menu, submenu and entry, in the order the menu shows them.
//
// The table is walked depth first: each top menu is followed by its entries,
// and each submenu is followed at once by its own entries before its next
// sibling, so the entries of one parent appear in menu order. The main window
// builds its menu from it; the workbench and the navigation pages find items
// by component name, so the component names are part of the interface.
//
// Entries come in four kinds. A window entry opens one window class in one of
// three ways (TMenuOpenMode); an action entry does something else (changes
// the operator, arranges the child windows, starts an outside program, ...).
// A hidden entry is built but not visible; only the developer menu "NDesign"
// is ever shown (by F2 in the organisation window and the department tree).
// Several entries open the same class (the finance menu's copies of purchase
// and sales entries, "Shopping guide" and "Employee", ...): an entry opened
// once finds the window any of them opened, by the window's Name.

enum class TMainMenuKind {
    TopMenu, // a menu of the menu bar
    SubMenu, // a menu inside a menu
    Window,  // opens WindowClass as OpenMode says
    Action,  // runs Action
};

enum class TMenuOpenMode {
    None,        // not a window entry
    ChildOnce,   // child window: brought forward when a window of its Name is open, else created
    Dialog,      // created, shown modally, released
    NewEachTime, // a new child window on every use
};

enum class TMenuAction {
    None,              // not an action entry
    ChangeOperator,    // login wizard on its operator page
    ChangeAccountBook, // login wizard on its account-set page
    Exit,              // closes the main window (which asks the exit question)
    Calculator,        // starts the calculator program
    Help,              // opens the help file
    RemoteAssistance,  // asks, then starts the remote-assistance program
    CloseActiveWindow, // closes the active child window
    CascadeWindows,    // cascades the child windows
    TileHorizontal,    // tiles the child windows horizontally
    TileVertical,      // tiles the child windows vertically
    MinimizeAll,       // minimizes every child window
    ArrangeIcons,      // arranges the minimized child windows
    CombinationForms,  // tabbed child windows; closes the workbench and the desktop
};

struct TMainMenuEntry {
    QString Parent;  // component name of the menu holding it; empty for a top menu
    QString Caption; // exact text, blanks and "&" accelerator marks included
    QString Name;    // component name
    TMainMenuKind Kind = TMainMenuKind::Window;
    QString WindowClass; // window entries: the class opened ("TfrmBuyOrder"); else empty
    TMenuOpenMode OpenMode = TMenuOpenMode::None;
    TMenuAction Action = TMenuAction::None;
    bool Hidden = false; // built hidden
    int DialogPage = -1; // a dialog shown on this page of its page control; -1: its own first page
    QString Shortcut;    // key sequence text ("F1"); empty for none
};

// Every entry of the main menu, depth first in menu order (see above). The
// list lives as long as the program.
const QList<TMainMenuEntry> &MainMenuEntries();

// The entry with that component name (letter case ignored, as component
// look-ups are); nullptr when there is none.
const TMainMenuEntry *MainMenuEntry(const QString &Name);

// The entries whose parent is the component Parent, in menu order; an empty
// Parent gives the top menus. The pointers stay valid for the program's life.
QList<const TMainMenuEntry *> MainMenuChildren(const QString &Parent);

// The Name a window of that class gets: the class name without its leading
// "T" (TfrmBuyOrder -> frmBuyOrder). A name without a leading "T" is returned
// as it stands.
QString WindowName(const QString &ClassName);

// A stable text for an action ("ChangeOperator", "Exit", ...; "" for None),
// for logs and look-ups.
QString MenuActionName(TMenuAction Action);
