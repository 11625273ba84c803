#pragma once
#include "core/shell/Main.h"
#include "core/framework/RootMDI.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QLabel;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmRootFram;
class TImageEx;

// ---------------------------------------------------------------------------
// Tree copies of the main menu.

struct TMenuTreeNode {
    QString Caption;
    QString Name;
    QList<TMenuTreeNode> Children;
    bool Branch = false; // a menu of its own (its node opens, never runs)
};

// The main window: `owner` when it is one, else the first top-level one;
// nullptr when there is none.
TfrmMain *FindMainWindow(QWidget *owner);

// The visible entries below the menu component `parent` (empty: the whole
// menu), in menu order; `visible` says whether an entry is visible. A menu
// that holds no visible entry gets no node. The main menu is not changed.
QList<TMenuTreeNode> BuildMenuTree(const QString &parent, const std::function<bool(const QString &)> &visible);
// Puts the nodes below `item` (image 0 for a branch, 2 for a leaf); the
// entry's name is kept in Qt::UserRole.
void FillMenuTree(QTreeWidgetItem *item, const QList<TMenuTreeNode> &nodes);

// ---------------------------------------------------------------------------
// The navigation groups of the workbench, in order.

struct TGuidGroup {
    QString Name;      // "bgJB"
    QString Caption;   // "Basic Data"
    QString PageClass; // its navigation page; empty: a group that is never shown
    QString TreeName;  // "suiTreeView2"
    QString MenuPart;  // the main-menu component copied; empty with a page: the whole menu
};
const QList<TGuidGroup> &GuidGroups();

// ---------------------------------------------------------------------------
// The workbench, the back office's home screen ("Navigation Form"): a picture
// band on top, the navigation bar with one group per main-menu area on the
// left (each with a tree copy of its area), and the navigation pages on the
// right. Every tile, tree leaf and the help button run a main-menu entry by
// name, and only while that entry is visible. A new workbench opens on every
// "Guid window"; it writes no log lines, needs no rights, and its keys do
// nothing of the window's own (Esc does not close it).
class TfrmGuidForm : public TfrmRootMDI
{
    Q_OBJECT
public:
    explicit TfrmGuidForm(QWidget *parent = nullptr);

    // Seams for the dialogs: the colour dialog (nullopt: cancelled) and the
    // picture-open dialog (empty: cancelled). Tests replace them.
    std::function<std::optional<QColor>(const QColor &)> PickColor;
    std::function<QString()> PickPicture;

    TfrmMain *MainWindow() const { return m_main; }
    // Runs a main-menu entry when it is visible; otherwise nothing.
    void RunMenuItem(const QString &name);
    // A group click: its page to front, its tree built again.
    void ClickGroup(int index);
    int CurrentGroup() const { return m_current; }
    QTreeWidget *GroupTree(int index) const;
    TfrmRootFram *GroupPage(int index) const;
    TfrmRootFram *HomePage() const;
    // A double-click on a tree node.
    void TreeDoubleClicked(QTreeWidgetItem *item);
    bool PaneCollapsed() const { return m_collapsed; }
    void SetPaneCollapsed(bool collapsed);
    QMenu *ColorMenu() const { return m_pmColor; }
    // "Change picture": a readable picture becomes Image/MainTop.jpg.
    void ChangePicture();
    // Loads the help, colour and band pictures below the program folder.
    void LoadPictures();

    void IniForm() override;
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

private:
    void buildBand();
    void buildNavigationBar();
    void buildColorMenu();
    void colorCommand(const QString &section, const QString &key, const QColor &fallback);
    void applyPaneColors();
    void loadGroupIcons();

    QPointer<TfrmMain> m_main;
    QWidget *m_band = nullptr;
    QLabel *m_logo = nullptr;
    TImageEx *m_help = nullptr;
    TImageEx *m_color = nullptr;
    QWidget *m_bar = nullptr;
    QToolButton *m_collapse = nullptr;
    QList<QToolButton *> m_headers;
    QList<QTreeWidget *> m_trees;
    QList<TfrmRootFram *> m_pages; // per group; nullptr for a group without a page
    QStackedWidget *m_pageArea = nullptr;
    QLabel *m_sheetCaption = nullptr;
    QTreeWidget *m_sideTree = nullptr;
    QMenu *m_pmColor = nullptr;
    int m_current = 0;
    bool m_collapsed = false;
};

// Registers the home-screen windows; returns the class names added.
QStringList RegisterHomeWindows();
