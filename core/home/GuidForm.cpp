/*
 * Builds the home screen window and connects it to the main menu and the settings file. The
 * constructor creates the widgets; IniForm, which needs them all, then fills in the menu trees,
 * pictures, colours and pane state. The lists m_headers, m_trees and m_pages run parallel to
 * GuidGroups(), so one index means the same group in each. ClickGroup rebuilds a group's tree from
 * the menu, and a double-clicked leaf or the help button ends in RunMenuItem, which asks the main
 * window whether the entry is visible. Colour commands write to the settings file first and then
 * restyle the widgets concerned.
 */
#include "core/home/GuidForm.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "core/home/Bulletins.h"
#include "core/home/ColorText.h"
#include "core/home/ImageEx.h"
#include "core/home/MainDock.h"
#include "core/home/NavigationPages.h"
#include "core/home/OASend.h"
#include "core/routines/LoginContext.h"
#include "core/routines/ShowMessage.h"
#include "core/shell/Main.h"
#include "core/windows/MainMenuTable.h"
#include "core/windows/WindowRegistry.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
const QString TileSection = QStringLiteral("TileColor");
// Also tells colorCommand what to restyle: a key of this section belongs to the navigation bar,
// the others to the page area or the tiles.
const QString PaneSection = QStringLiteral("ZCDHColor");
constexpr int IconHeight = 32;
// 20 MiB, that is 20971520 bytes; compared with the file size before the picture is decoded.
constexpr qint64 MaxPictureBytes = 20 * 1024 * 1024;
// Limit for width and height alike. At four bytes a pixel, 8192 x 8192 already takes 256 MiB once
// decoded.
constexpr int MaxPictureSide = 8192;

// The band: its picture stretched over it, or a gradient while it has none.
class BandPanel : public QWidget
{
public:
    using QWidget::QWidget;
    // Set from outside by LoadPictures and ChangePicture. Assigning it does not repaint, so both
    // call update() afterwards.
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (!picture.isNull()) {
            p.drawPixmap(rect(), picture);
            return;
        }
        QLinearGradient g(rect().topLeft(), rect().topRight());
        g.setColorAt(0, QColor(0, 96, 160));
        g.setColorAt(1, QColor(0, 150, 215));
        p.fillRect(rect(), g);
    }
};

// The design pictures of the two buttons, drawn.
QPixmap drawnButton(const QString &glyph, const QColor &fill)
{
    QPixmap pm(36, 36);
    // A new pixmap has undefined contents; without the fill the corners around the circle would
    // show them.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    p.setPen(QPen(Qt::white, 2));
    // The circle runs from 3 to 33 and the 2 pixel pen adds 1 on each side, so it covers 2 to 34
    // of the 36 pixels and is not cut off.
    p.drawEllipse(QRectF(3, 3, 30, 30));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 36, 36), Qt::AlignCenter, glyph);
    return pm;
}

// Gives a null pixmap both for a missing file and for one that cannot be decoded, so callers need
// to test only isNull().
QPixmap readPicture(const QString &file)
{
    if (!QFileInfo::exists(file))
        return {};
    QImageReader reader(file);
    return QPixmap::fromImage(reader.read());
}

// A style sheet value running from `a` at the top to `b` at the bottom. name() writes the colours
// as #rrggbb, for example #0080c0 for QColor(0, 128, 192); equal colours give a plain area.
QString gradient(const QColor &a, const QColor &b)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)").arg(a.name(), b.name());
}

// Image numbers of the trees: 0 a closed branch, 1 an open one, anything else a leaf. FillMenuTree
// and the expand and collapse handlers rely on this numbering.
QIcon treeIcon(int image)
{
    QStyle *s = QApplication::style();
    switch (image) {
    case 0:
        return s->standardIcon(QStyle::SP_DirClosedIcon);
    case 1:
        return s->standardIcon(QStyle::SP_DirOpenIcon);
    default:
        return s->standardIcon(QStyle::SP_FileIcon);
    }
}

} // namespace

TfrmMain *FindMainWindow(QWidget *owner)
{
    // qobject_cast passes a null owner on as null, so a window without a parent falls through to
    // the search below. Parents of `owner` are not tried.
    if (auto *m = qobject_cast<TfrmMain *>(owner))
        return m;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<TfrmMain *>(w))
            return m;
    return nullptr;
}

// ---------------------------------------------------------------------------

QList<TMenuTreeNode> BuildMenuTree(const QString &parent, const std::function<bool(const QString &)> &visible)
{
    // Works depth first: each branch calls this function again with its own name as the parent,
    // and the result becomes its children.
    QList<TMenuTreeNode> nodes;
    for (const TMainMenuEntry *e : MainMenuChildren(parent)) {
        // Separators and entries without a caption get no node. A hidden branch is left out before
        // its children are looked at, so a visible entry below it does not appear either.
        if (e->Caption.isEmpty() || e->Caption == QLatin1String("-") || !visible(e->Name))
            continue;
        TMenuTreeNode node;
        node.Caption = e->Caption;
        node.Name = e->Name;
        node.Branch = e->Kind == TMainMenuKind::TopMenu || e->Kind == TMainMenuKind::SubMenu;
        if (node.Branch) {
            node.Children = BuildMenuTree(e->Name, visible);
            // Tested after the recursion, so empty menus disappear from the inside out: when a
            // submenu's last visible entry is hidden, the submenu goes, and then its parent too if
            // it held nothing else.
            if (node.Children.isEmpty())
                continue;
        }
        nodes << node;
    }
    return nodes;
}

// Adds to what `item` already holds, so callers clear the tree first. The ampersands that mark
// shortcut letters in a menu are taken out, since a tree would show them: "&Stock" becomes
// "Stock".
void FillMenuTree(QTreeWidgetItem *item, const QList<TMenuTreeNode> &nodes)
{
    for (const TMenuTreeNode &n : nodes) {
        auto *child = new QTreeWidgetItem(item, QStringList{QString(n.Caption).remove(QLatin1Char('&'))});
        // TreeDoubleClicked reads the name back from this role. The root items made by IniForm and
        // ClickGroup have none, which is how they are told from entries.
        child->setData(0, Qt::UserRole, n.Name);
        child->setIcon(0, treeIcon(n.Branch ? 0 : 2));
        FillMenuTree(child, n.Children);
    }
}

// The position in this list is the group's identity: it is the button id, the argument of
// ClickGroup and the index into the headers, trees and pages. IniForm also addresses 2 ("Pos") and
// 6 ("CRM") by number, so inserting or moving a row means changing those numbers as well. The list
// is built on the first call and then shared.
const QList<TGuidGroup> &GuidGroups()
{
    static const QList<TGuidGroup> groups{
        {"bgSysMsg", "My workbench", "TfrmFramSysMsg", "suiTreeView1", ""},
        {"bgJB", "Basic Data", "TfrmFramBaseInfo", "suiTreeView2", "NJB"},
        {"bgQT", "Pos", "TfrmFramPOSInfo", "suiTreeView3", "NQT"},
        {"bgCK", "Purchase", "TfrmFramJH", "suiTreeView4", "NJH"},
        {"bgXS", "Sales", "TfrmFramXS", "suiTreeView5", "NXS"},
        {"bgKC", "Stock", "TfrmFramCK", "suiTreeView6", "NCK"},
        {"bgKH", "CRM", "TfrmFramKH", "suiTreeView7", "NKH"},
        {"bgCW", "Financial ", "TfrmFramCW", "suiTreeView8", "NCW"},
        {"bgBB", "Analysis", "TfrmFramReport", "suiTreeView9", "NReport"},
        {"bgWL", "Network Marketing", "", "suiTreeView10", ""},
        {"bgYD", "Mobile Internet", "TfrmframYD", "suiTreeView11", "MobileInternetM1"},
        {"bgXT", "System Management", "TfrmFramXT", "suiTreeView12", "NXT"},
        {"bgFZ", "Other Tools", "TfrmframFZGJ", "suiTreeView13", "NFZ"},
    };
    return groups;
}

// ---------------------------------------------------------------------------

TfrmGuidForm::TfrmGuidForm(QWidget *parent)
    : TfrmRootMDI(QStringLiteral("frmGuidForm"), parent)
    , m_main(FindMainWindow(parent))
{
    setWindowTitle(QStringLiteral("Navigation Form"));
    // The two pickers are ordinary members, so they can be exchanged after construction. The
    // dialog reports a cancel as an invalid colour, which is turned into nullopt here so that it
    // cannot be stored as a colour.
    PickColor = [this](const QColor &current) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(current, this);
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
    PickPicture = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Change picture"), QString(),
                                            QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp)"));
    };

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Each build function sets the member that is added to the layout right after it, so the call
    // has to come first.
    buildBand();
    root->addWidget(m_band);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    buildNavigationBar();
    body->addWidget(m_bar);

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("MainFormSheet"));
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(0);
    m_sheetCaption = new QLabel(right);
    m_sheetCaption->setObjectName(QStringLiteral("lblSheetCaption"));
    m_sheetCaption->setContentsMargins(12, 6, 12, 6);
    QFont f = m_sheetCaption->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    m_sheetCaption->setFont(f);
    rv->addWidget(m_sheetCaption);
    m_pageArea = new QStackedWidget(right);
    m_pageArea->setObjectName(QStringLiteral("MainForm"));
    m_pageArea->setAutoFillBackground(true);
    rv->addWidget(m_pageArea, 1);
    body->addWidget(right, 1);
    root->addLayout(body, 1);

    // A group without a page still gets an entry, a null one, to keep the indexes in step. The
    // stacked widget has no such gap: group 10 is its page 9. Pages are therefore brought to front
    // by pointer and not by index.
    for (const TGuidGroup &g : GuidGroups()) {
        TfrmRootFram *page = nullptr;
        if (!g.PageClass.isEmpty()) {
            page = new TfrmRootFram(g.PageClass, m_main, m_pageArea);
            m_pageArea->addWidget(page);
        }
        m_pages << page;
    }

    // The side channel: a copy of the whole menu, kept hidden.
    m_sideTree = new QTreeWidget(this);
    m_sideTree->setObjectName(QStringLiteral("suiMunuTree"));
    m_sideTree->setHeaderHidden(true);
    m_sideTree->hide();

    // The colour button made in buildBand opens this menu. Its handler reads m_pmColor when it is
    // pressed, so creating the menu after the button is enough.
    buildColorMenu();
    resize(1100, 700);
}

void TfrmGuidForm::buildBand()
{
    auto *band = new BandPanel(this);
    band->setObjectName(QStringLiteral("suiImagePanel1"));
    band->setFixedHeight(64);
    // With this policy Qt builds the right-click menu from the widget's own actions, so adding the
    // action below is all it takes.
    band->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *change = new QAction(QStringLiteral("Change picture"), band);
    change->setObjectName(QStringLiteral("miChangePicture"));
    connect(change, &QAction::triggered, this, &TfrmGuidForm::ChangePicture);
    band->addAction(change);
    m_band = band;

    auto *h = new QHBoxLayout(band);
    h->setContentsMargins(12, 4, 12, 4);
    m_logo = new QLabel(band);
    m_logo->setObjectName(QStringLiteral("imgLogo"));
    m_logo->setFixedSize(160, 56);
    m_logo->setScaledContents(false);
    h->addWidget(m_logo);
    h->addStretch(1);
    m_help = new TImageEx(band);
    m_help->setObjectName(QStringLiteral("imgHelp"));
    m_help->setToolTip(QStringLiteral("Help "));
    m_help->setFixedSize(40, 40);
    m_help->Center = true;
    m_help->Proportional = true;
    m_help->setPicture(drawnButton(QStringLiteral("?"), QColor(0, 110, 180)));
    // Goes through RunMenuItem like a tree leaf, so the button does nothing while the help entry
    // is hidden.
    connect(m_help, &TImageEx::clicked, this, [this] { RunMenuItem(QStringLiteral("NHelpDocunment")); });
    m_color = new TImageEx(band);
    m_color->setObjectName(QStringLiteral("imgYS"));
    m_color->setToolTip(QStringLiteral("Colours"));
    m_color->setFixedSize(40, 40);
    m_color->Center = true;
    m_color->Proportional = true;
    m_color->setPicture(drawnButton(QStringLiteral("\u2736"), QColor(230, 120, 20)));
    connect(m_color, &TImageEx::pressed, this, [this](const QPoint &pos) { m_pmColor->popup(pos); });
    h->addWidget(m_help);
    h->addWidget(m_color);
}

void TfrmGuidForm::buildNavigationBar()
{
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("ZCDHMain"));
    m_bar->setFixedWidth(230);
    // Has the widget paint the background that applyPaneColors sets for #ZCDHMain in the style
    // sheet.
    m_bar->setAttribute(Qt::WA_StyledBackground);
    auto *v = new QVBoxLayout(m_bar);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);

    m_collapse = new QToolButton(m_bar);
    m_collapse->setObjectName(QStringLiteral("btnCollapse"));
    m_collapse->setAutoRaise(true);
    m_collapse->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Flips the state for this window only; the stored default is changed by the colour menu's
    // "Minimize" command.
    connect(m_collapse, &QToolButton::clicked, this, [this] { SetPaneCollapsed(!m_collapsed); });
    v->addWidget(m_collapse);

    auto *buttons = new QButtonGroup(m_bar);
    // Checking one header unchecks the one before, so ClickGroup and IniForm only need to check
    // the new one.
    buttons->setExclusive(true);
    const QList<TGuidGroup> &groups = GuidGroups();
    for (int i = 0; i < groups.size(); ++i) {
        const TGuidGroup &g = groups.at(i);
        auto *header = new QToolButton(m_bar);
        header->setObjectName(g.Name);
        header->setText(g.Caption);
        header->setToolTip(g.Caption);
        header->setCheckable(true);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        header->setMinimumHeight(28);
        // The style sheet in applyPaneColors selects the group headers by this property; without
        // it they would keep the plain button look.
        header->setProperty("groupHeader", true);
        buttons->addButton(header, i);
        // `i` is captured by value. A reference would be dangling by the time the button is
        // clicked.
        connect(header, &QToolButton::clicked, this, [this, i] { ClickGroup(i); });
        v->addWidget(header);

        auto *tree = new QTreeWidget(m_bar);
        tree->setObjectName(g.TreeName);
        tree->setHeaderHidden(true);
        tree->setExpandsOnDoubleClick(true);
        // Trees start hidden; SetPaneCollapsed and ClickGroup show the one of the current group.
        tree->hide();
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { TreeDoubleClicked(item); });
        connect(tree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) { item->setIcon(0, treeIcon(0)); });
        connect(tree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) {
            // An item without children keeps its leaf icon.
            if (item->childCount() > 0)
                item->setIcon(0, treeIcon(1));
        });
        v->addWidget(tree, 1);
        // Appended for each group, also for one that stays hidden, so that the positions match
        // GuidGroups().
        m_headers << header;
        m_trees << tree;
        if (g.PageClass.isEmpty())
            header->hide(); // "Network Marketing" is never shown
    }
    v->addStretch(0);
}

void TfrmGuidForm::buildColorMenu()
{
    m_pmColor = new QMenu(this);
    m_pmColor->setObjectName(QStringLiteral("pmColor"));
    // Adds one colour command. The handler keeps copies of section, key and fallback, because the
    // arguments are gone when the action is triggered. The object name is "clr" plus the key, for
    // example "clrBtOne".
    const auto add = [this](QMenu *menu, const QString &caption, const QString &section, const QString &key,
                            const QColor &fallback) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QStringLiteral("clr") + key);
        connect(a, &QAction::triggered, this, [this, section, key, fallback] { colorCommand(section, key, fallback); });
    };
    // The design colours are what the dialog starts from while the settings file has no readable
    // value for the key.
    const TTileColors tiles = DefaultTileColors();
    add(m_pmColor, QStringLiteral("Small button background color"), TileSection, QStringLiteral("BtOne"), tiles.BtOne);
    add(m_pmColor, QStringLiteral("Small button to start the gradient color"), TileSection, QStringLiteral("BtTwo"), tiles.BtTwo);
    add(m_pmColor, QStringLiteral("Small buttons gradient end color"), TileSection, QStringLiteral("BtThree"), tiles.BtThree);
    add(m_pmColor, QStringLiteral("Big Button background color"), TileSection, QStringLiteral("BtLOne"), tiles.BtLOne);
    add(m_pmColor, QStringLiteral("Big button to start the gradient color"), TileSection, QStringLiteral("BtLTwo"), tiles.BtLTwo);
    add(m_pmColor, QStringLiteral("Large buttons gradient end color"), TileSection, QStringLiteral("BtLThree"), tiles.BtLThree);
    add(m_pmColor, QStringLiteral("Font Color button"), TileSection, QStringLiteral("BtFont"), tiles.BtFont);
    QAction *reload = m_pmColor->addAction(QStringLiteral("Figure replace billboards button"));
    reload->setObjectName(QStringLiteral("clrReloadPictures"));
    connect(reload, &QAction::triggered, this, &TfrmGuidForm::LoadPictures);
    add(m_pmColor, QStringLiteral("Navigation form background color"), TileSection, QStringLiteral("MainForm"), Qt::white);
    add(m_pmColor, QStringLiteral("Background color map"), TileSection, QStringLiteral("DHForm1"), tiles.DHForm1);
    add(m_pmColor, QStringLiteral("Map gradient start color"), TileSection, QStringLiteral("DHForm2"), tiles.DHForm2);
    add(m_pmColor, QStringLiteral("End color gradient map"), TileSection, QStringLiteral("DHForm3"), tiles.DHForm3);

    QAction *minimize = m_pmColor->addAction(QStringLiteral("Minimize the left navigation bar by default"));
    minimize->setObjectName(QStringLiteral("clrZCDHForm"));
    connect(minimize, &QAction::triggered, this, [this] {
        const bool yes = MessageService::current().show(
                             QStringLiteral("Hint"),
                             QStringLiteral("Are you sure you minimize default menu on the left navigation bar?"),
                             MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
        // Both answers are stored, so No is also the way to undo an earlier Yes. IniForm compares
        // with exactly "True" when it reads the value, so the spelling must stay the same here and
        // there. The pane follows the answer at once.
        WriteIniString(ConfigServerFile(), PaneSection, QStringLiteral("ZCDHForm"),
                       yes ? QStringLiteral("True") : QStringLiteral("False"));
        SetPaneCollapsed(yes);
    });

    QMenu *pane = m_pmColor->addMenu(QStringLiteral("On the left navigation bar color settings"));
    // The design colours appear again in applyPaneColors. The two places must agree, or the dialog
    // would open on another colour than the one shown.
    const struct {
        const char *caption;
        const char *key;
        QColor design;
    } parts[] = {
        {"Title color settings", "TitleColor", QColor(0, 128, 192)},
        {"Button background color", "ButtonColor", QColor(0, 128, 192)},
        {"HitButton color settings", "HitButtonColor", QColor(255, 128, 0)},
        {"HotButton color settings", "HotButtonColor", QColor(Qt::white)},
    };
    for (const auto &part : parts) {
        QMenu *sub = pane->addMenu(QString::fromLatin1(part.caption));
        const QString key = QString::fromLatin1(part.key);
        // Each part has two keys, with 1 for the top and 2 for the bottom of its gradient:
        // "TitleColor1" and "TitleColor2". applyPaneColors puts the names together in the same
        // way.
        add(sub, QStringLiteral("Gradient start color"), PaneSection, key + QLatin1Char('1'), part.design);
        add(sub, QStringLiteral("Gradient end color"), PaneSection, key + QLatin1Char('2'), part.design);
    }

    QAction *combined = m_pmColor->addAction(QStringLiteral("The default form is automatically combined?"));
    combined->setObjectName(QStringLiteral("clrMainShowFlag"));
    // The answer only goes to the settings file; nothing in this window changes.
    connect(combined, &QAction::triggered, this, [] {
        const bool yes = MessageService::current().show(
                             QStringLiteral("Hint"),
                             QStringLiteral("Are you sure you open the software in combination form interface default？"),
                             MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
        WriteIniString(ConfigServerFile(), QStringLiteral("MainForm"), QStringLiteral("MainShowFlag"),
                       yes ? QStringLiteral("True") : QStringLiteral("False"));
    });
}

// Takes one colour command from the stored value through the dialog to the screen. The section and
// key decide which part of the window is styled again.
void TfrmGuidForm::colorCommand(const QString &section, const QString &key, const QColor &fallback)
{
    // An empty or unreadable entry gives the fallback, so the dialog has a valid colour to start
    // with.
    const QColor current = ColorFromText(ReadIniString(ConfigServerFile(), section, key), fallback);
    // Calling an empty std::function would throw, so a picker that is not set counts as a cancel.
    const std::optional<QColor> picked = PickColor ? PickColor(current) : std::nullopt;
    if (!picked)
        return; // a cancelled dialog changes nothing
    // Must come before the restyling: applyPaneColors takes no colour but reads the settings file
    // again, and would otherwise show the old one.
    WriteIniString(ConfigServerFile(), section, key, ColorToText(*picked));
    if (section == PaneSection) {
        applyPaneColors();
    } else if (key == QLatin1String("MainForm")) {
        QPalette pal = m_pageArea->palette();
        pal.setColor(QPalette::Window, *picked);
        m_pageArea->setPalette(pal);
    } else {
        StyleTileMenu(QStringLiteral("ZDH"), HomePage());
    }
}

void TfrmGuidForm::applyPaneColors()
{
    const QString file = ConfigServerFile();
    // Reads the two ends of a gradient, each with its own fallback, so a file that holds only
    // "TitleColor1" still gives a full pair.
    const auto pair = [&file](const char *key, const QColor &design) {
        const QString k = QString::fromLatin1(key);
        return std::make_pair(ColorFromText(ReadIniString(file, PaneSection, k + QLatin1Char('1')), design),
                              ColorFromText(ReadIniString(file, PaneSection, k + QLatin1Char('2')), design));
    };
    const auto title = pair("TitleColor", QColor(0, 128, 192));
    const auto back = pair("ButtonColor", QColor(0, 128, 192));
    const auto hit = pair("HitButtonColor", QColor(255, 128, 0));
    const auto hot = pair("HotButtonColor", QColor(Qt::white));
    // Replaces the bar's whole style sheet, so calls can be repeated. The order of the arguments
    // counts: %1 is the bar itself (ButtonColor), %2 the headers (TitleColor), %3 the checked
    // header and %4 the one under the mouse. The hover rule stands after the checked rule and so
    // wins when both apply.
    m_bar->setStyleSheet(
        QStringLiteral("#ZCDHMain { background: %1; }"
                       " QToolButton[groupHeader=\"true\"], #btnCollapse { background: %2; color: white;"
                       " border: none; border-bottom: 1px solid rgba(255,255,255,90); padding: 4px 8px;"
                       " text-align: left; font-weight: bold; }"
                       " QToolButton[groupHeader=\"true\"]:checked { background: %3; }"
                       " QToolButton[groupHeader=\"true\"]:hover, #btnCollapse:hover { background: %4; color: black; }"
                       " QTreeWidget { border: none; background: white; }")
            .arg(gradient(back.first, back.second), gradient(title.first, title.second),
                 gradient(hit.first, hit.second), gradient(hot.first, hot.second)));
}

// Brings width, button and trees in line with the state. It has to run once even for an open pane,
// because the collapse button has no text and the trees are hidden until then; IniForm sees to
// that.
void TfrmGuidForm::SetPaneCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    m_bar->setFixedWidth(collapsed ? 44 : 230);
    m_collapse->setText(collapsed ? QStringLiteral("\u00BB") : QStringLiteral("\u00AB"));
    m_collapse->setToolTip(collapsed ? QStringLiteral("Expand") : QStringLiteral("Collapse"));
    // Collapsed headers show just their icon, which fits the 44 pixels; the caption stays
    // available as the tool tip.
    for (QToolButton *h : m_headers)
        h->setToolButtonStyle(collapsed ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    for (int i = 0; i < m_trees.size(); ++i)
        m_trees.at(i)->setVisible(!collapsed && i == m_current);
}

QTreeWidget *TfrmGuidForm::GroupTree(int index) const
{
    // value() gives nullptr for an index outside the list, where at() would assert.
    return m_trees.value(index);
}

TfrmRootFram *TfrmGuidForm::GroupPage(int index) const
{
    // nullptr means either an index out of range or a group without a page.
    return m_pages.value(index);
}

TfrmRootFram *TfrmGuidForm::HomePage() const
{
    return m_pages.value(0);
}

void TfrmGuidForm::RunMenuItem(const QString &name)
{
    // m_main is a QPointer and turns null when the main window is destroyed. Visibility is asked
    // again at this point because a tree may have been built before the entry was hidden.
    if (m_main && m_main->MenuEntryVisible(name))
        m_main->OpenMenuEntry(name);
}

void TfrmGuidForm::ClickGroup(int index)
{
    // Covers an index out of range and the group without a page: ClickGroup(9) changes nothing,
    // and the current group stays.
    if (index < 0 || index >= m_pages.size() || !m_pages.at(index))
        return;
    m_current = index;
    // For calls from code, where no click has checked the button. setChecked() does not emit
    // clicked(), so this does not start the function again.
    m_headers.at(index)->setChecked(true);
    m_pageArea->setCurrentWidget(m_pages.at(index));
    QTreeWidget *tree = m_trees.at(index);
    // Deletes the old items; the tree is built anew so that it follows the present visibility of
    // the menu entries.
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, QStringList{QStringLiteral("Memu Tree")});
    root->setIcon(0, treeIcon(1));
    const TfrmMain *main = m_main;
    // An empty MenuPart, as for group 0, copies the whole menu.
    FillMenuTree(root, BuildMenuTree(GuidGroups().at(index).MenuPart,
                                     [main](const QString &n) { return main && main->MenuEntryVisible(n); }));
    root->setExpanded(true);
    // A collapsed pane stays collapsed: the group changes on the right, and its tree appears when
    // the pane is opened.
    for (int i = 0; i < m_trees.size(); ++i)
        m_trees.at(i)->setVisible(!m_collapsed && i == index);
}

void TfrmGuidForm::TreeDoubleClicked(QTreeWidgetItem *item)
{
    if (!item || item->childCount() > 0)
        return; // a branch only opens or closes
    // Empty for a root item, which gets this far when none of its menu's entries is visible and it
    // therefore has no children.
    const QString name = item->data(0, Qt::UserRole).toString();
    if (name.isEmpty())
        return;
    item->setIcon(0, treeIcon(2));
    // Last on purpose: `item` is not used after the entry has run, since ClickGroup or IniForm may
    // clear the tree and delete it.
    RunMenuItem(name);
}

void TfrmGuidForm::LoadPictures()
{
    // The folder and the name are simply joined, so ProgramFolder() has to end with a separator.
    const QString dir = ProgramFolder() + QStringLiteral("Image/");
    // The first picture that cannot be read ends the loading; the others keep theirs.
    const QPixmap help = readPicture(dir + QStringLiteral("Help.png"));
    if (help.isNull())
        return;
    m_help->setPicture(help);
    // The order of the files matters because of the early returns. With Color.png missing, the
    // help button already has its new picture, but the hot pictures and the band are not loaded.
    const QPixmap color = readPicture(dir + QStringLiteral("Color.png"));
    if (color.isNull())
        return;
    m_color->setPicture(color);
    const QPixmap helpHot = readPicture(dir + QStringLiteral("Help1.png"));
    if (helpHot.isNull())
        return;
    m_help->setHotPicture(helpHot);
    const QPixmap colorHot = readPicture(dir + QStringLiteral("Color1.png"));
    if (colorHot.isNull())
        return;
    m_color->setHotPicture(colorHot);
    const QPixmap band = readPicture(dir + QStringLiteral("MainTop.jpg"));
    if (band.isNull())
        return;
    // The cast holds because buildBand makes m_band a BandPanel. The class has no Q_OBJECT, so
    // qobject_cast cannot be used for it.
    static_cast<BandPanel *>(m_band)->picture = band;
    m_band->update();
}

// Deals out the pictures of the folder, sorted by file name, to the headers from the top. A header
// whose turn does not come keeps what it had.
void TfrmGuidForm::loadGroupIcons()
{
    const QDir dir(ProgramFolder() + QStringLiteral("image/Dico"));
    if (!dir.exists())
        return;
    int n = 0;
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (n >= m_headers.size())
            break;
        const QPixmap icon = readPicture(fi.filePath());
        // A skipped file uses up no header: if the second of three files has the wrong height, the
        // third one goes to the second header. The hidden group's header takes its turn like the
        // others.
        if (icon.isNull() || icon.height() != IconHeight)
            continue;
        m_headers.at(n)->setIcon(QIcon(icon));
        // 32 / 2 + 4 shows the icons at 20 x 20 pixels.
        m_headers.at(n)->setIconSize(QSize(IconHeight / 2 + 4, IconHeight / 2 + 4));
        ++n;
    }
}

// Checks the chosen picture, stores it as the band's file and then shows what is on disk. A
// cancelled dialog skips the storing but still loads the file again.
void TfrmGuidForm::ChangePicture()
{
    const QString target = ProgramFolder() + QStringLiteral("Image/MainTop.jpg");
    const QString chosen = PickPicture ? PickPicture() : QString();
    if (!chosen.isEmpty()) {
        const QFileInfo fi(chosen);
        QImageReader reader(chosen);
        // Asks for the size without decoding the pixels, so an oversized picture is turned down
        // before memory is spent on it. A format that cannot tell its size gives an invalid one
        // and is refused too.
        const QSize size = reader.size();
        QImage image;
        if (fi.size() <= MaxPictureBytes && reader.canRead() && size.isValid() && size.width() <= MaxPictureSide &&
            size.height() <= MaxPictureSide)
            image = reader.read();
        if (image.isNull()) {
            ShowError(QStringLiteral("The file is not a picture that can be used."));
        } else {
            // The folder need not exist yet, and opening a file does not create it.
            QDir().mkpath(QFileInfo(target).path());
            // QSaveFile writes to a temporary file and replaces the target in commit(). If a step
            // before that fails, the old picture stays as it was.
            QSaveFile out(target);
            // The picture is encoded again, so a chosen PNG or BMP also ends up as JPEG, matching
            // the target's name.
            if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "JPG") || !out.commit())
                ShowError(QStringLiteral("The picture could not be saved."));
        }
    }
    const QPixmap band = readPicture(target);
    // Null when there is no stored picture; the band then keeps its present look, picture or
    // gradient.
    if (!band.isNull()) {
        static_cast<BandPanel *>(m_band)->picture = band;
        m_band->update();
    }
}

void TfrmGuidForm::IniForm()
{
    // The base class prepares the window first; the steps below belong to this one.
    TfrmRootMDI::IniForm();
    const TfrmMain *main = m_main;
    const auto visible = [main](const QString &n) { return main && main->MenuEntryVisible(n); };
    // The empty parent stands for the whole menu. It is built once and copied into both trees, so
    // the two show the same entries.
    const QList<TMenuTreeNode> whole = BuildMenuTree(QString(), visible);
    for (QTreeWidget *tree : {m_sideTree, m_trees.first()}) {
        tree->clear();
        auto *root = new QTreeWidgetItem(tree, QStringList{QStringLiteral("Menu Tree")});
        root->setIcon(0, treeIcon(1));
        FillMenuTree(root, whole);
        root->setExpanded(true);
    }
    m_sheetCaption->setText(QStringLiteral("My workbench"));
    // Has to be set before SetPaneCollapsed further down, which shows the tree of the current
    // group.
    m_current = 0;
    m_headers.first()->setChecked(true);
    m_pageArea->setCurrentWidget(HomePage());

    LoadPictures();
    loadGroupIcons();

    const QString file = ConfigServerFile();
    QPalette pal = m_pageArea->palette();
    // Without a readable entry the page area is white, the same fallback the colour menu uses for
    // this key.
    pal.setColor(QPalette::Window, ColorFromText(ReadIniString(file, TileSection, QStringLiteral("MainForm")), Qt::white));
    m_pageArea->setPalette(pal);
    // Anything but exactly "True", a missing entry included, opens the pane.
    SetPaneCollapsed(ReadIniString(file, PaneSection, QStringLiteral("ZCDHForm")) == QLatin1String("True"));

    // The "Pos" and "CRM" groups follow their menus.
    m_headers.at(2)->setVisible(visible(QStringLiteral("NQT")));
    m_headers.at(6)->setVisible(visible(QStringLiteral("NKH")));
    applyPaneColors();
    TfrmLogoImage::instance()->LoadImage(LoginContext.SoftwareName, m_logo);
    // The label does not scale its contents, so the logo is fitted here into 160 x 56 with its
    // proportions kept: a picture of 320 x 56 becomes 160 x 28. Without a logo there is nothing to
    // scale.
    if (!m_logo->pixmap().isNull())
        m_logo->setPixmap(m_logo->pixmap().scaled(m_logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TfrmGuidForm::FormKeyDown(QWidget *, QKeyEvent *)
{
    return false; // the workbench's keys do nothing of the window's own
}

// Collects the names of the classes the registry accepted; one whose add() returns false is left
// out of the result. The bulletin windows are registered by their own function, and its list is
// appended between the others.
QStringList RegisterHomeWindows()
{
    QStringList added;
    WindowRegistry &registry = WindowRegistry::instance();
    if (registry.add(MakeWindowClass<TfrmGuidForm>(QStringLiteral("TfrmGuidForm"), QStringLiteral("Navigation Form"),
                                                   WindowKind::MdiChild, WindowOpenMode::EachTime)))
        added << QStringLiteral("TfrmGuidForm");
    added << RegisterBulletinWindows();
    if (registry.add(TfrmMainDock::windowClass()))
        added << QStringLiteral("TfrmMainDock");
    if (registry.add(TfrmOASend::windowClass()))
        added << QStringLiteral("TfrmOASend");
    return added;
}
