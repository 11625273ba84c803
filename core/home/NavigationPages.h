#pragma once
#include "core/shell/Main.h"
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QStackedWidget;
class QToolButton;
class QLabel;
class QFontMetrics;

// ---------------------------------------------------------------------------
// The navigation pages as data. Each page is a class name (its id), the path
// code of its tile pictures below "Image/" (with "/" between levels) and its
// tiles in order; the picture of tile n is "Image/<path code>/<n>.png".
// A tile is named after the main-menu component it runs; a tile with a
// sub-page opens that page inside its own page instead.

struct TNavTile {
    QString Name;
    bool Large = false;
    QString SubPage; // page class; empty for a plain tile
};

struct TNavPage {
    QString ClassName;
    QString PathCode;
    QList<TNavTile> Tiles;
};

// Every page, the home page ("TfrmFramSysMsg") first.
const QList<TNavPage> &NavigationPages();
// The page of that class; nullptr when there is none.
const TNavPage *NavigationPage(const QString &className);
// Tiles that belong to no menu entry but are always shown with their own
// caption; a click on them does nothing.
QString FixedTileCaption(const QString &tileName); // empty for other tiles

// `caption` on as many lines as it needs to be no wider than `width` in
// `metrics`: the lines joined by blanks give the caption back, unless a
// single word had to be broken.
QString WrapCaption(const QString &caption, const QFontMetrics &metrics, int width);

// ---------------------------------------------------------------------------
// Tile colours of the settings file, section TileColor.

struct TTileColors {
    QColor BtOne, BtTwo, BtThree;    // small tiles: gradient begin, border, gradient end
    QColor BtLOne, BtLTwo, BtLThree; // large tiles: the same
    QColor BtFont;                   // captions
    QColor DHForm1, DHForm2, DHForm3; // page: focus colour, background gradient begin and end
};
// The colours set in `file`; unset keys give the program's default colours
// (captions black).
TTileColors ReadTileColors(const QString &file);
TTileColors DefaultTileColors();

// ---------------------------------------------------------------------------
// One navigation page: a grid of tiles, and the sub-pages of its tiles as
// detail views in a stacked widget with a way back. Object names: the tiles
// bear their tile names; a sub-page is named tile name + "DetailControl".
class TfrmRootFram : public QWidget
{
    Q_OBJECT
public:
    // The page of class `pageClass` (NavigationPage), styled at once against
    // `main` (may be nullptr: every menu tile stays hidden).
    TfrmRootFram(const QString &pageClass, TfrmMain *main, QWidget *parent = nullptr);

    QString PageClass() const { return m_page.ClassName; }
    QString PathCode() const { return m_page.PathCode; }
    // The tiles in the page table's order.
    QList<QToolButton *> Tiles() const { return m_tiles; }
    QToolButton *Tile(const QString &name) const;
    // The sub-page of a tile once it was opened; nullptr before.
    TfrmRootFram *Detail(const QString &tileName) const;
    // The widget in front: the tile grid or a sub-page.
    QWidget *Front() const;
    // A click on a tile (what the tile's button does).
    void ClickTile(int index);
    // Back from a sub-page to the tiles.
    void ShowTiles();

private:
    friend void StyleTileMenu(const QString &pathCode, TfrmRootFram *page);
    void openSubPage(int index);

    TNavPage m_page;
    QPointer<TfrmMain> m_main;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_grid = nullptr;
    QList<QToolButton *> m_tiles;
    QHash<QString, QWidget *> m_details; // tile name (lower case) -> the holder of its sub-page
    QLabel *m_detailCaption = nullptr;
};

// Gives a page its look: colours from ConfigServer.ini section TileColor;
// for each tile, its caption and visibility from the main-menu entry of the
// same name (the fixed tiles keep theirs, other tiles are hidden), and its
// picture "Image/<path code>/<n>.png" below the program folder. A missing
// picture only loses that tile's picture; the tile shows its caption.
void StyleTileMenu(const QString &pathCode, TfrmRootFram *page);
