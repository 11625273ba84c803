/*
 * Builds pages of menu tiles from one fixed table and runs the main window's menu entries from
 * them. A page object copies its table row and makes one hidden button per tile; StyleTileMenu()
 * then decides which of them show, with what caption, picture, colours and grid cell. A click
 * either opens a sub-page, created on first use in the same stack, or runs the menu entry with the
 * tile's name. The position in the table ties this together: it is the shared index of
 * m_page.Tiles and m_tiles and also the number in the picture's file name.
 */
#include "core/home/NavigationPages.h"

#include "common/IniFile.h"
#include "core/home/ColorText.h"
#include "core/shell/Main.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// The pages: class, path code, tiles (name, large, sub-page).
const QList<TNavPage> &pageTable()
{
    // The order of tiles is part of the data: tile n takes the picture "n.png" of its path code,
    // so one inserted in the middle shifts the pictures of all that follow. A tile with a sub-page
    // opens that page and never runs a menu entry; the others run the entry of their name. Names
    // have to differ within a page, even without regard to case, because opened sub-pages are
    // stored under the lower-case name. The same name may stand on several pages, as NReport does.
    static const QList<TNavPage> pages{
        {"TfrmFramSysMsg", "ZDH", {{"NJB", false, "TfrmFramBaseInfo"}, {"acXTUseraa", true, ""}, {"nqt", false, "TfrmFramPOSInfo"}, {"NKH", false, "TfrmFramKH"}, {"MobileInternetM1", false, "TfrmframYD"}, {"acJBJXC", true, ""}, {"NJH", false, "TfrmFramJH"}, {"NXS", false, "TfrmFramXS"}, {"NCK", false, "TfrmFramCK"}, {"Nwl", false, ""}, {"acJBXTReport", true, ""}, {"NCW", false, "TfrmFramCW"}, {"NReport", false, "TfrmFramReport"}, {"NSC", false, "TfrmFramSC"}, {"NXT", false, "TfrmFramXT"}}},
        {"TfrmFramBaseInfo", "JBZL", {{"NJBCompany", false, ""}, {"NJBSupplier", false, ""}, {"NJBClient", false, ""}, {"NJBGoods", false, ""}, {"NJBStore", false, ""}, {"Printbarcode1", false, ""}, {"N70", false, ""}, {"OtherData1", true, "TfrmframOrtherBase"}, {"ypeInfo1", true, "TfrmframType"}, {"NJBInitStore", true, "TfrmframQC"}, {"NPinyin", false, ""}, {"NJBImport", false, ""}}},
        {"TfrmFramPOSInfo", "QTGL", {{"NQTShop", false, ""}, {"NQTShopTem", false, ""}, {"NQTEmployee", false, ""}, {"NQTCahier", false, ""}, {"NQTSysSet", false, ""}, {"N69", false, ""}, {"N56", false, ""}, {"NQTCards", false, ""}, {"NQTSaleOrder", false, ""}, {"NQTCardADD", false, ""}, {"VoucherData1", false, ""}, {"NQTDayCollate", false, ""}, {"Nwxhyk", true, ""}, {"NQTCashierLog", true, ""}, {"NQTPointDoscount", true, ""}}},
        {"TfrmFramJH", "CGGL", {{"NReport", true, "TfrmFramReport"}, {"NJHReport", true, "TfrmframJHReport"}, {"NJHORder", false, ""}, {"NCKBuyOrder", false, ""}, {"NJHExpense", false, ""}, {"NJHPay", false, ""}}},
        {"TfrmFramXS", "XSGL", {{"NXSReport", true, "TfrmframXSReport"}, {"NReport", true, "TfrmFramReport"}, {"NXSOrder", false, ""}, {"NCKSaleORder", false, ""}, {"NXSExpense", false, ""}, {"NXSPay", false, ""}}},
        {"TfrmFramCK", "CKGL", {{"NCKMove", false, ""}, {"NCKOtherInOut", false, ""}, {"NCKDepart", false, ""}, {"NCKTakeMaterial", false, "TfrmframCKLL"}, {"NCKQryCurrStore", false, ""}, {"NCKAdirice", false, ""}, {"NyscmStore", true, ""}, {"objectN34", true, ""}, {"NCKLose", false, ""}, {"NCKSCInStore", false, ""}, {"NCKCombine", false, ""}, {"NCKReport", true, "TfrmframCKReport"}, {"N72", true, "TfrmframPD"}}},
        {"TfrmFramKH", "KHGL", {{"NKHManage", false, ""}, {"NKHShareClient", false, ""}, {"NKHMoveClient", false, ""}, {"NKHBaseData", false, ""}, {"NKHReport", true, "TfrmframKHReport"}, {"NReport", true, "TfrmFramReport"}}},
        {"TfrmFramCW", "CWGL", {{"NCWExpense", false, ""}, {"NCWInCome", false, ""}, {"NCWBank", false, ""}, {"NCWJHExpense", false, ""}, {"NCWJhPay", false, ""}, {"NCWXSExpense", false, ""}, {"NCWXSPay", false, ""}, {"NCWReport", true, "TfrmframCWReport"}, {"NReport", true, "TfrmFramReport"}}},
        {"TfrmFramReport", "BBZX", {{"NReportJH", false, "TfrmframBBCGReport"}, {"NXSOrderTotal", false, ""}, {"NReportXS", false, "TfrmframBBXSReport"}, {"NReportCK", false, "TfrmframBBCKReport"}, {"NReportXSProft", false, "TfrmframBBXSMLReport"}, {"NReportPrice", false, "TfrmframBBJGReport"}, {"NReportFinish", false, "TfrmframBBDDReport"}, {"NReportCWIO", false, "TfrmframBBSZReport"}, {"NReportCW", false, "TfrmframBBYSYFReport"}, {"NReportSC", false, "TfrmframBBSCReport"}, {"NReportQT", false, "TfrmframBBQTReport"}, {"NReportBankTotal", false, ""}, {"NReportBankDetail", false, ""}, {"NReportMonthXS", false, ""}, {"NReportStopXS", false, ""}, {"NReportNewSale", false, ""}, {"NOrderAllMsg", false, ""}}},
        {"TfrmFramXT", "XTGL", {{"acXTUserTile1Item9", true, ""}, {"NXTUser", false, ""}, {"NXTChangePSW", false, ""}, {"NXTChangeUeser", false, ""}, {"NXTChangeAccount", false, ""}, {"NXTAccountOptions", false, ""}, {"NXTSetColumns", false, ""}, {"NXTClearData", false, ""}, {"N54", false, ""}, {"N53", false, ""}, {"NXTBackUp", false, ""}, {"NXTRestore", false, ""}, {"AutoBackUp1", false, ""}, {"N200", true, ""}, {"NXTLog", true, ""}}},
        {"TfrmframYD", "YDHLWBG", {{"Ndxqf", true, ""}, {"PDAPrint1", false, ""}, {"Mobileclient1", false, "TfrmframSJKHD"}}},
        {"TfrmframFZGJ", "FZGJ", {{"N95", false, ""}, {"NFZAffic", false, ""}, {"NFZMemory", false, ""}, {"N55", false, ""}, {"NFZOA", true, ""}, {"NOASend", false, ""}, {"OA3", false, ""}}},
        {"TfrmFramSC", "SCGL", {{"NSCMaterail", false, ""}, {"NSCMaterBack", false, ""}, {"NSCMRP", false, ""}, {"NSCMacOrder", false, ""}, {"NSCMain", true, "TfrmframSCPlan"}, {"MRP1", true, ""}, {"NSCReport", true, "TfrmframSCReport"}}},
        {"TfrmframBBCGReport", "BBZX/CGBBTJ", {{"N172", false, ""}, {"N173", false, ""}, {"N175", false, ""}, {"N37", true, ""}, {"N176", false, ""}, {"N178", false, ""}, {"N179", false, ""}, {"N183", false, ""}, {"N181", true, ""}}},
        {"TfrmframBBCKReport", "BBZX/CKBBTJ", {{"N199", false, ""}, {"N202", false, ""}, {"N214", false, ""}, {"N35", true, ""}, {"N215", false, ""}, {"N14", false, ""}, {"N23", false, ""}}},
        {"TfrmframBBDDReport", "BBZX/DDWCQKTJ", {{"N244", false, ""}, {"N245", false, ""}, {"N247", false, ""}, {"N81", true, ""}, {"N248", false, ""}}},
        {"TfrmframBBJGReport", "BBZX/JGGZFX", {{"N255", false, ""}, {"N256", false, ""}}},
        {"TfrmframBBQTReport", "BBZX/QTPOSXSTJ", {{"N52", false, ""}, {"N115", false, ""}, {"N259", false, ""}, {"N260", false, ""}, {"N263", true, ""}, {"N262", true, ""}, {"N274", true, ""}, {"N265", false, ""}, {"N266", false, ""}, {"N268", false, ""}, {"N269", false, ""}, {"N273", false, ""}, {"N271", true, ""}, {"N272", true, ""}}},
        {"TfrmframBBSCReport", "BBZX/SCBBTJ", {{"acJBTile1Item1", false, ""}, {"N285", false, ""}, {"N288", false, ""}, {"N294", false, ""}, {"N295", false, ""}, {"N289", true, ""}}},
        {"TfrmframBBSZReport", "BBZX/SZBBTJ", {{"N4", false, ""}, {"N5", false, ""}, {"N7", false, ""}, {"N8", false, ""}}},
        {"TfrmframBBXSMLReport", "BBZX/XSMLTJ", {{"N211", false, ""}, {"N221", false, ""}, {"N212", false, ""}, {"N213", true, ""}}},
        {"TfrmframBBXSReport", "BBZX/XSBBTJ", {{"N203", false, ""}, {"N184", false, ""}, {"N185", false, ""}, {"N36", true, ""}, {"N187", false, ""}, {"N188", false, ""}, {"N193", true, ""}, {"N191", false, ""}, {"N195", false, ""}, {"N190", false, ""}, {"N29", true, ""}}},
        {"TfrmframBBYSYFReport", "BBZX/YSYFZTJ", {{"N206", false, ""}, {"N207", false, ""}, {"N253", false, ""}, {"N208", false, ""}, {"N252", false, ""}, {"N209", false, ""}, {"N197", true, ""}}},
        {"TfrmframCKLL", "CKGL/LLTLD", {{"NSCTakeOrder", false, ""}, {"NSCTakeReOrder", false, ""}, {"N16", false, ""}, {"N17", false, ""}, {"N19", false, ""}, {"N21", false, ""}}},
        {"TfrmframCKReport", "CKGL/DJBB", {{"N122", false, ""}, {"N123", false, ""}, {"N291", false, ""}, {"N292", false, ""}, {"N126", false, ""}, {"N127", false, ""}, {"N132", false, ""}, {"N133", false, ""}, {"N129", false, ""}, {"N130", false, ""}, {"N135", false, ""}, {"N136", false, ""}, {"N138", false, ""}, {"N139", false, ""}, {"N88", true, ""}, {"N89", true, ""}}},
        {"TfrmframCWReport", "CWGL/DJBB", {{"N142", false, ""}, {"N143", false, ""}, {"N154", false, ""}, {"N155", false, ""}, {"N145", false, ""}, {"N146", false, ""}, {"N151", false, ""}, {"N152", false, ""}, {"N148l", false, ""}, {"N149", false, ""}, {"N157", false, ""}, {"N158", false, ""}}},
        {"TfrmframFY", "JBZL/QTZL/FYSRZL", {{"NJBExpenseType", false, ""}, {"NJBExpense", false, ""}}},
        {"TfrmframJHReport", "CGGL/DJBB", {{"N90", false, ""}, {"N91", false, ""}, {"N93", false, ""}, {"N94", false, ""}, {"N116", false, ""}, {"N117", false, ""}, {"N106", false, ""}, {"N107", false, ""}, {"N103", false, ""}, {"N104", false, ""}}},
        {"TfrmframKHReport", "KHGL/DJBB", {{"N280", false, ""}, {"N299", false, ""}, {"N304", false, ""}, {"N305", false, ""}, {"N300", false, ""}, {"N309", false, ""}, {"N307", false, ""}, {"N308", false, ""}, {"N302", true, ""}, {"N303", true, ""}}},
        {"TfrmframOrtherBase", "JBZL/QTZL", {{"NJBAccount", false, ""}, {"NJBPayKind", false, ""}, {"NJBPayType", false, ""}, {"N25", true, "TfrmframQY"}, {"N71", false, ""}, {"NJBSetGoodsPrice", false, ""}, {"NJBOtherInOut", false, ""}, {"N30", false, ""}, {"N49", true, "TfrmframFY"}}},
        {"TfrmframPD", "CKGL/PDGL", {{"NCKCheck", false, ""}, {"NCKWholeCheck", false, ""}, {"NCKInputCheck", true, ""}}},
        {"TfrmframQC", "JBZL/QCKCSPLR", {{"NJBInitStoreOrder", false, ""}, {"NQryInitStoreTotal", true, ""}, {"NQryInitStoreDetail", true, ""}}},
        {"TfrmframQY", "JBZL/QTZL/QYZL", {{"NJBEmployee", false, ""}, {"NJBDepartment", false, ""}}},
        {"TfrmframSCPlan", "SCGL/SCJH", {{"N9", false, ""}, {"N12", false, ""}, {"NSCMainPlanOrder", false, ""}, {"NSCMpalnChange", true, ""}}},
        {"TfrmframSCReport", "SCGL/DJBB", {{"j1", false, ""}, {"N3", false, ""}, {"N286", true, ""}}},
        {"TfrmframSJKHD", "YDHLWBG/SJKHD", {{"Purchasesummary1", true, ""}, {"Salessummary1", true, ""}, {"MobileParameters1", true, ""}}},
        {"TfrmframType", "JBZL/LBZL", {{"NJBGoodsType", false, ""}, {"NJBBrand", false, ""}, {"NJBSupplierType", false, ""}, {"NJBClientType", true, ""}, {"NJBClientLevel", false, ""}}},
        {"TfrmframXSReport", "XSGL/DJBB", {{"N97", false, ""}, {"N98", false, ""}, {"N100", false, ""}, {"N101", false, ""}, {"N119", false, ""}, {"N120", false, ""}, {"N112", false, ""}, {"N113", false, ""}, {"N109", false, ""}, {"N110", false, ""}}},
    };
    return pages;
}

// Counted in normal tiles; a large one uses two columns.
constexpr int Columns = 6;
constexpr int TileWidth = 150;
constexpr int TileHeight = 96;
// Also part of a large tile's width: 2 * 150 + 8 = 308, so it lines up exactly with two normal
// tiles and the gap between them.
constexpr int TileSpacing = 8;
const char *const TileFont = "WenQuanYi Micro Hei";

// The room of a tile's caption: the tile less its border and padding.
constexpr int CaptionInset = 14;

QString gradient(const QColor &begin, const QColor &end)
{
    // Runs from top to bottom, as only y changes. name() gives "#rrggbb", so any transparency in
    // the colours is dropped.
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(begin.name(), end.name());
}
} // namespace

const QList<TNavPage> &NavigationPages()
{
    return pageTable();
}

// The pointer leads into the static table, so it stays valid and must not be deleted. An unknown
// class gives null.
const TNavPage *NavigationPage(const QString &className)
{
    for (const TNavPage &p : pageTable())
        if (p.ClassName.compare(className, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString FixedTileCaption(const QString &tileName)
{
    // Keys must be written in lower case, since the lookup lowers the tile's name first. An empty
    // result means that the tile has no fixed caption and depends on the menu; StyleTileMenu()
    // shows a tile with a fixed caption regardless of rights.
    static const QHash<QString, QString> fixed{
        {QStringLiteral("acxtuseraa"), QStringLiteral("Data compilation")},
        {QStringLiteral("acjbjxc"), QStringLiteral("Invoicing")},
        {QStringLiteral("acjbxtreport"), QStringLiteral("System Management and Reporting")},
    };
    return fixed.value(tileName.toLower());
}

// Returns the caption with line breaks in it. In a font with equal character widths and room for
// 12 characters, "Sales order total" becomes "Sales order" and "total", because the third word
// would make 17.
QString WrapCaption(const QString &caption, const QFontMetrics &metrics, int width)
{
    // Greedy, word by word at single blanks (so joining the lines with a
    // blank gives the caption back); a word wider than the room alone is
    // broken between characters.
    QStringList lines;
    QString line;
    // Tells "no word yet" from an empty first word. A caption that begins with a blank splits into
    // an empty word first; testing line.isEmpty() instead would lose that blank.
    bool first = true;
    const auto fits = [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; };
    for (const QString &word : caption.split(QLatin1Char(' '))) {
        const QString joined = first ? word : line + QLatin1Char(' ') + word;
        if (first || fits(joined)) {
            line = joined;
            first = false;
        } else {
            lines << line;
            line = word;
        }
        // Reached by a word that is too wide even on a line of its own. The remainder stays in
        // `line`, so the next word can still join it.
        while (!fits(line) && line.size() > 1) {
            int cut = line.size() - 1;
            // Looks for the longest beginning that fits, but stops at one character. Each pass
            // therefore shortens the line, and the loop ends even if the width is too small for a
            // single character.
            while (cut > 1 && !fits(line.left(cut)))
                --cut;
            lines << line.left(cut);
            line = line.mid(cut);
        }
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

TTileColors DefaultTileColors()
{
    // With no file name every colour is its built-in fallback.
    return ReadTileColors(QString());
}

// Every key has a fallback of its own, so a file that sets just a few colours changes those and
// leaves the rest at their defaults.
TTileColors ReadTileColors(const QString &file)
{
    const auto read = [&file](const char *key, const QColor &fallback) {
        if (file.isEmpty())
            return fallback;
        return ColorFromText(ReadIniString(file, QStringLiteral("TileColor"), QString::fromLatin1(key)), fallback);
    };
    TTileColors c;
    // StyleTileMenu() uses the three as top colour, border and bottom colour of a normal tile, and
    // the BtL colours in the same way for a large one.
    c.BtOne = read("BtOne", QColor(0xF4, 0xF9, 0xFF));
    c.BtTwo = read("BtTwo", QColor(0x7A, 0xA7, 0xD9));
    c.BtThree = read("BtThree", QColor(0xC9, 0xDF, 0xF6));
    c.BtLOne = read("BtLOne", QColor(0xFF, 0xF6, 0xEA));
    c.BtLTwo = read("BtLTwo", QColor(0xE0, 0xA0, 0x60));
    c.BtLThree = read("BtLThree", QColor(0xFF, 0xD9, 0xAE));
    c.BtFont = read("BtFont", QColor(Qt::black));
    // The border of a tile under the mouse; the next two are the top and bottom of the page
    // background.
    c.DHForm1 = read("DHForm1", QColor(0x2F, 0x7F, 0xC8));
    c.DHForm2 = read("DHForm2", QColor(0xFF, 0xFF, 0xFF));
    c.DHForm3 = read("DHForm3", QColor(0xE4, 0xEE, 0xF8));
    return c;
}

// ---------------------------------------------------------------------------

TfrmRootFram::TfrmRootFram(const QString &pageClass, TfrmMain *main, QWidget *parent)
    : QWidget(parent)
    , m_main(main)
{
    // The row is copied, so the page keeps its own tile list. For an unknown class no row is taken
    // over, and the page is built from an empty m_page.
    if (const TNavPage *page = NavigationPage(pageClass))
        m_page = *page;
    // This name holds for a page created directly; openSubPage() gives its sub-pages another one
    // afterwards.
    setObjectName(WindowName(m_page.ClassName) + QLatin1Char('1'));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("dtxTile1"));
    layout->addWidget(m_stack);

    auto *scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("pnlMain"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_grid = new QWidget(scroll);
    m_grid->setObjectName(QStringLiteral("tileGrid"));
    auto *grid = new QGridLayout(m_grid);
    grid->setSpacing(TileSpacing);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(m_grid);
    // The tile grid has to be the first widget in the stack, because ShowTiles() returns to it by
    // index 0. Sub-pages are appended behind it.
    m_stack->addWidget(scroll);

    // A button is made for every tile, including those that will stay hidden, so that an index
    // means the same tile in m_tiles and in m_page.Tiles. StyleTileMenu() and ClickTile() rely on
    // that.
    for (int i = 0; i < m_page.Tiles.size(); ++i) {
        const TNavTile &t = m_page.Tiles.at(i);
        auto *tile = new QToolButton(m_grid);
        tile->setObjectName(t.Name);
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setIconSize(QSize(48, 48));
        tile->setFixedSize(t.Large ? 2 * TileWidth + TileSpacing : TileWidth, TileHeight);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setProperty("IsLarge", t.Large);
        // Provisional: the raw name stands in until StyleTileMenu() finds the menu's text.
        tile->setText(FixedTileCaption(t.Name).isEmpty() ? t.Name : FixedTileCaption(t.Name));
        // Hidden until StyleTileMenu() has looked at the menu, so a tile without a matching entry
        // never appears.
        tile->setVisible(false);
        // The index is captured by value; a reference to the loop variable would be dangling by
        // the time of a click.
        connect(tile, &QToolButton::clicked, this, [this, i] { ClickTile(i); });
        m_tiles << tile;
    }
    // Has to come last, as it works on the grid and the buttons made above.
    StyleTileMenu(m_page.PathCode, this);
}

QToolButton *TfrmRootFram::Tile(const QString &name) const
{
    // Finds hidden tiles too, since it compares object names and ignores visibility.
    for (QToolButton *t : m_tiles)
        if (t->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

// Gives null until the tile has been clicked once, because sub-pages aren't built before that.
TfrmRootFram *TfrmRootFram::Detail(const QString &tileName) const
{
    QWidget *holder = m_details.value(tileName.toLower());
    // Only direct children are searched: a sub-page can hold sub-pages of its own, and those must
    // not be taken for this one.
    return holder ? holder->findChild<TfrmRootFram *>(tileName + QStringLiteral("DetailControl"),
                                                       Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QWidget *TfrmRootFram::Front() const
{
    return m_stack->currentWidget();
}

void TfrmRootFram::ShowTiles()
{
    // Sub-pages stay in the stack behind the grid, so going back destroys nothing.
    m_stack->setCurrentIndex(0);
}

// Takes the position in the table, not the place on screen, which differs as soon as a tile is
// hidden. An index out of range is ignored.
void TfrmRootFram::ClickTile(int index)
{
    if (index < 0 || index >= m_tiles.size())
        return;
    QToolButton *tile = m_tiles.at(index);
    const TNavTile &t = m_page.Tiles.at(index);
    // isHidden() is true for a tile hidden by StyleTileMenu() but not for one whose page is merely
    // off screen; !isVisible() would also refuse the latter.
    if (tile->isHidden())
        return; // a hidden tile never runs
    if (!t.SubPage.isEmpty()) {
        openSubPage(index);
        return;
    }
    // A menu entry runs only while it is visible: one hidden by rights, or
    // whose window is not built yet, never runs from a tile.
    if (m_main && m_main->MenuEntryVisible(t.Name))
        m_main->OpenMenuEntry(t.Name);
}

void TfrmRootFram::openSubPage(int index)
{
    const TNavTile &t = m_page.Tiles.at(index);
    // Looks for an earlier build first. A second click brings back the same widget, including any
    // deeper page that was left open in it.
    QWidget *holder = m_details.value(t.Name.toLower());
    if (!holder) {
        holder = new QWidget(m_stack);
        holder->setObjectName(t.Name + QStringLiteral("DetailView"));
        auto *v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(8, 6, 8, 6);
        auto *back = new QToolButton(holder);
        back->setObjectName(QStringLiteral("btnBack"));
        back->setText(QStringLiteral("\u2190 Back"));
        back->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Connected to this page and not to the new one: the button leaves the sub-page and brings
        // back the grid it was opened from.
        connect(back, &QToolButton::clicked, this, &TfrmRootFram::ShowTiles);
        // text() returns a copy, so dropping the menu's "&" marks affects the heading and not the
        // tile.
        auto *caption = new QLabel(m_tiles.at(index)->text().remove(QLatin1Char('&')), holder);
        caption->setObjectName(QStringLiteral("lblDetailCaption"));
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
        bar->addWidget(back);
        bar->addWidget(caption, 1);
        v->addLayout(bar);
        // The sub-page is a full page with its own stack, so levels nest: TfrmFramBaseInfo leads
        // to TfrmframOrtherBase and that to TfrmframQY. Building one level per click avoids
        // creating the whole tree at the start. A page reachable from several places, such as
        // TfrmFramReport, gets a separate object in each.
        auto *sub = new TfrmRootFram(t.SubPage, m_main, holder);
        // Replaces the name given by the constructor; Detail() finds the sub-page by exactly this
        // one.
        sub->setObjectName(t.Name + QStringLiteral("DetailControl"));
        v->addWidget(sub, 1);
        m_stack->addWidget(holder);
        // The stack owns the holder; the map just remembers it for the next click and for
        // Detail().
        m_details.insert(t.Name.toLower(), holder);
    }
    // Works for a new holder because it was added to the stack above.
    m_stack->setCurrentWidget(holder);
}

// ---------------------------------------------------------------------------

void StyleTileMenu(const QString &pathCode, TfrmRootFram *page)
{
    // Can be run again on a finished page, for example after colours or rights have changed, as it
    // reads both anew and lays the tiles out from scratch. It handles the given page alone;
    // sub-pages already open need their own call.
    if (!page)
        return;
    const TTileColors c = ReadTileColors(ConfigServerFile());
    page->m_grid->setStyleSheet(QStringLiteral("#tileGrid { background: %1; }").arg(gradient(c.DHForm2, c.DHForm3)));

    // The cast holds because the constructor gives m_grid a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(page->m_grid->layout());
    // All tiles leave the grid before any is placed, or those from an earlier run would keep their
    // old cells. This neither hides nor deletes them.
    for (QToolButton *tile : page->m_tiles)
        grid->removeWidget(tile);

    int row = 0;
    int col = 0;
    for (int n = 0; n < page->m_tiles.size(); ++n) {
        QToolButton *tile = page->m_tiles.at(n);
        const TNavTile &t = page->m_page.Tiles.at(n);
        const QString fixed = FixedTileCaption(t.Name);
        // Null without a main window or when the menu has no such entry.
        QAction *item = page->m_main ? page->m_main->MenuItem(t.Name) : nullptr;
        bool visible = false;
        // A fixed caption wins over the menu and shows the tile even without a main window. Next,
        // a menu entry supplies both text and visibility; a non-null item implies m_main, so that
        // call needs no further test. With neither, the tile stays hidden and keeps its text.
        if (!fixed.isEmpty()) {
            visible = true;
            tile->setText(fixed);
        } else if (item) {
            visible = page->m_main->MenuEntryVisible(t.Name);
            tile->setText(item->text());
        }
        tile->setVisible(visible);

        // The picture; a missing or unreadable one leaves the caption alone.
        const QString file = ProgramFolder() + QStringLiteral("Image/") + pathCode + QLatin1Char('/') +
                             QString::number(n) + QStringLiteral(".png");
        // n also counts hidden tiles, so pictures don't move to other tiles when rights hide some.
        // The third tile of path code CGGL, NJHORder, reads "Image/CGGL/2.png"; a path code with a
        // slash leads to a nested folder.
        QImageReader reader(file);
        const QImage glyph = QFileInfo::exists(file) ? reader.read() : QImage();
        // The empty icon also removes a picture set by an earlier run.
        tile->setIcon(glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph)));
        // Records which file is in use, or an empty string when none could be read.
        tile->setProperty("Glyph", glyph.isNull() ? QString() : file);

        const QColor begin = t.Large ? c.BtLOne : c.BtOne;
        const QColor border = t.Large ? c.BtLTwo : c.BtTwo;
        const QColor end = t.Large ? c.BtLThree : c.BtThree;
        // While pressed, the tile shows the same gradient upside down, which makes it look pushed
        // in.
        tile->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 4px;"
                                           " color: %3; font-family: \"%4\"; font-size: 9pt; padding: 4px; }"
                                           " QToolButton:hover { border: 2px solid %5; }"
                                           " QToolButton:pressed { background: %6; }")
                                .arg(gradient(begin, end), border.name(), c.BtFont.name(), QString::fromLatin1(TileFont),
                                     c.DHForm1.name(), gradient(end, begin)));
        // A caption wider than its tile goes on more lines instead of being cut.
        tile->ensurePolished();
        // Needs the polishing above: before it, fontMetrics() could still describe the widget's
        // old font and not the one from the style sheet. Earlier breaks become blanks first, so
        // text kept from a previous run is wrapped anew. A normal tile has 150 - 14 = 136 pixels
        // of room, a large one 308 - 14 = 294.
        tile->setText(WrapCaption(tile->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), tile->fontMetrics(),
                                  tile->width() - CaptionInset));

        // Hidden tiles take no cell, so the ones after them close up.
        if (!visible)
            continue;
        const int span = t.Large ? 2 : 1;
        // A tile is never split across rows: after five normal tiles col is 5, a large one would
        // need 5 + 2 = 7 columns, so it starts the next row and the sixth cell stays empty.
        if (col + span > Columns) {
            ++row;
            col = 0;
        }
        grid->addWidget(tile, row, col, 1, span);
        col += span;
    }
}
