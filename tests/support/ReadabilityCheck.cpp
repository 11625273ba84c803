/*
 * Measures the shown controls of a laid-out window and reports each text that does not fit, each
 * control outside the window and each overlap as one line of text, so an empty list means a
 * readable window. faultsInWorkArea adds its checks against the surrounding area and then runs
 * faultsOf, which collects the controls with shownControls and passes each to textFault. Sizes are
 * read as they stand, so layouts must be finished first, which settle is for. FontScale changes
 * the application font behind these measurements and has to stay alive while a window is laid out
 * and measured.
 */
#include "ReadabilityCheck.h"

#include "platform/ui/DataGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <functional>

FontScale::FontScale(double scale) : m_saved(QApplication::font())
{
    // The font must be sized in points, because pointSizeF() gives -1 for a font sized in pixels.
    // A 10 pt font with a scale of 1.5 becomes 15 pt.
    QFont f = m_saved;
    f.setPointSizeF(m_saved.pointSizeF() * scale);
    QApplication::setFont(f);
}

FontScale::~FontScale()
{
    // The saved font is put back whole, not scaled back, so nested objects must end in reverse
    // order of creation.
    QApplication::setFont(m_saved);
}

namespace
{

// Controls whose insides are their own business: their child widgets are
// not checked.
bool isCompound(const QWidget *w)
{
    // Without this list the line edit inside a spin box would be collected next to the spin box
    // itself, and faultsOf would report the two as lying on each other.
    return qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const QToolBar *>(w) || qobject_cast<const QMenuBar *>(w) ||
           qobject_cast<const QStatusBar *>(w) || qobject_cast<const QMdiArea *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QLineEdit *>(w);
}

// A control the operator reads or uses, as opposed to a container.
bool isControl(const QWidget *w)
{
    // Tab, tool, menu and status bars and the MDI area are compound but not listed here, so the
    // walk skips them altogether. A plain container is in neither list: it is not checked itself,
    // but its children are.
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

} // namespace

QString nameOf(const QWidget *w)
{
    QString name = w->objectName();
    // An unnamed label showing Total is reported as QLabel "Total".
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    if (const auto *label = qobject_cast<const QLabel *>(w))
        name += QStringLiteral(" \"%1\"").arg(label->text());
    else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        name += QStringLiteral(" \"%1\"").arg(button->text());
    else if (const auto *group = qobject_cast<const QGroupBox *>(w))
        name += QStringLiteral(" \"%1\"").arg(group->title());
    return name;
}

namespace
{
// The controls of `window` that are shown and checkable (not inside another
// control, a tool bar or a hidden page).
QList<QWidget *> shownControls(QWidget *window)
{
    QList<QWidget *> out;
    // A std::function, because the lambda calls itself. A parent comes before its children in the
    // result.
    std::function<void(QWidget *)> walk = [&](QWidget *parent) {
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            // isVisibleTo() asks whether the widget would show if the window did, so the window
            // itself need not be on screen. Skipping a hidden page skips everything on it, and
            // child dialogs count as windows of their own.
            if (!w || w->isWindow() || !w->isVisibleTo(window))
                continue;
            // A group box is listed for its title and still walked for its contents.
            if (isControl(w) || qobject_cast<QGroupBox *>(w))
                out << w;
            if (!isCompound(w))
                walk(w);
        }
    };
    walk(window);
    return out;
}

// What is wrong with one control's text: empty when it fits.
QString textFault(QWidget *w, ButtonMeasure measure)
{
    if (auto *label = qobject_cast<QLabel *>(w)) {
        // Font metrics measure plain characters, so labels set to rich text are left out, as are
        // labels showing a picture.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return {};
        const QRect room = label->contentsRect();
        // For wrapped text the width is given and the height follows from it, so only the height
        // can fall short.
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("needs %1 px height, has %2").arg(label->heightForWidth(label->width())).arg(label->height());
            return {};
        }
        // The mnemonic flag keeps the marker out of the width: "&Save" is measured as "Save".
        const QSize need = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
        if (need.width() > room.width() || need.height() > room.height())
            return QStringLiteral("needs %1x%2, has %3x%4").arg(need.width()).arg(need.height()).arg(room.width()).arg(room.height());
        return {};
    }
    // This must come before the QAbstractButton case, since a tool button is one too and would be
    // measured there as an ordinary button.
    if (auto *tool = qobject_cast<QToolButton *>(w)) {
        // Tiles (text under a picture) show each line of their caption whole.
        if (tool->toolButtonStyle() != Qt::ToolButtonTextUnderIcon || tool->text().isEmpty())
            return {};
        // 6 px are kept back from the caption: a tile 80 px wide has room for lines of up to 74
        // px.
        const int room = tool->width() - 6;
        for (const QString &line : tool->text().split(QLatin1Char('\n'))) {
            const int need = tool->fontMetrics().horizontalAdvance(line);
            if (need > room)
                return QStringLiteral("line \"%1\" needs %2 px, has %3").arg(line).arg(need).arg(room);
        }
        return {};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return {};
        // A button's size hint has a minimum width a touch key need not have:
        // keys are measured by their text and a little room for the frame.
        const QSize need = measure == ButtonMeasure::SizeHint
                               ? button->sizeHint()
                               : button->fontMetrics().size(Qt::TextShowMnemonic, button->text()) + QSize(8, 4);
        // With ButtonMeasure::Text, a caption of 40x16 needs a button of at least 48x20.
        if (need.width() > button->width() || need.height() > button->height())
            return QStringLiteral("needs %1x%2, has %3x%4").arg(need.width()).arg(need.height()).arg(button->width()).arg(button->height());
        return {};
    }
    if (auto *group = qobject_cast<QGroupBox *>(w)) {
        if (group->title().isEmpty())
            return {};
        // With the 16 px allowance, a box 120 px wide takes a title of up to 104 px.
        const int need = group->fontMetrics().horizontalAdvance(group->title()) + 16;
        if (need > group->width())
            return QStringLiteral("title needs %1 px, has %2").arg(need).arg(group->width());
        return {};
    }
    if (auto *view = qobject_cast<QTableView *>(w)) {
        if (auto *grid = qobject_cast<DataGrid *>(view); grid && !grid->rowNumberTitle().isEmpty() &&
                                                          grid->verticalHeader()->isVisible()) {
            const int need = grid->verticalHeader()->fontMetrics().horizontalAdvance(grid->rowNumberTitle()) + 4;
            if (need > grid->verticalHeader()->width())
                return QStringLiteral("row-number title \"%1\" needs %2 px, has %3")
                    .arg(grid->rowNumberTitle()).arg(need).arg(grid->verticalHeader()->width());
        }
        QHeaderView *header = view->horizontalHeader();
        if (!header || header->isHidden())
            return {};
        const QAbstractItemModel *model = view->model();
        if (!model)
            return {};
        for (int c = 0; c < model->columnCount(); ++c) {
            // Hidden and zero-width columns show no title. Sections are addressed by logical
            // index, the same number headerData() takes, so moved columns still match their
            // titles.
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            if (title.isEmpty())
                continue;
            // A title 60 px wide needs a column of 66 px. The first column that is too narrow ends
            // the check.
            const int need = header->fontMetrics().horizontalAdvance(title) + 6;
            if (need > header->sectionSize(c))
                return QStringLiteral("column \"%1\" needs %2 px, has %3").arg(title).arg(need).arg(header->sectionSize(c));
        }
    }
    // Line edits, combo boxes, spin boxes, text edits and views other than tables end here, so
    // only their position and overlap are checked.
    return {};
}
} // namespace

QStringList faultsOf(QWidget *window, ButtonMeasure measure)
{
    QStringList faults;
    const QList<QWidget *> controls = shownControls(window);
    const QRect inside = window->rect();
    QList<QPair<QWidget *, QRect>> placed;
    for (QWidget *w : controls) {
        const QString text = textFault(w, measure);
        if (!text.isEmpty())
            faults << QStringLiteral("%1: text cut off (%2)").arg(nameOf(w), text);
        // Both rectangles must be in the window's coordinates, as a widget's own position is
        // relative to its parent.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        // Controls inside a scroll area may lie beyond its viewport: that is
        // what scrolling is for.
        bool scrolled = false;
        // The search stops below the window, so a window that is itself a scroll area does not
        // excuse its controls.
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QScrollArea *>(p))
                scrolled = true;
        if (!scrolled && !inside.contains(r))
            faults << QStringLiteral("%1: outside the window (%2,%3 %4x%5 in %6x%7)")
                          .arg(nameOf(w))
                          .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                          .arg(inside.width()).arg(inside.height());
        // A group box encloses its own controls and would overlap each of them, so it stays out of
        // the overlap check.
        if (!qobject_cast<QGroupBox *>(w) && !scrolled)
            placed << qMakePair(w, r);
    }
    for (int i = 0; i < placed.size(); ++i)
        for (int j = i + 1; j < placed.size(); ++j) {
            // An overlap of 1 px in either direction is allowed. Two 100 px wide controls at x 0
            // and 99 in one row pass; at 0 and 98 they are reported.
            const QRect overlap = placed[i].second.intersected(placed[j].second);
            if (overlap.width() > 1 && overlap.height() > 1)
                faults << QStringLiteral("%1 lies under %2").arg(nameOf(placed[j].first), nameOf(placed[i].first));
        }
    return faults;
}

void settle()
{
    // Laying out one widget can post a new layout request to its parent, so a single pass may not
    // reach the outermost layout.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

void saveScreenshot(QWidget *w, const QString &name, double scale)
{
    const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (shots.isEmpty())
        return;
    QDir().mkpath(shots);
    // The name "main" at a scale of 1.25 gives main_125.png.
    w->grab().save(QStringLiteral("%1/%2_%3.png").arg(shots, name).arg(int(scale * 100)));
}

QStringList faultsInWorkArea(QWidget *window, QWidget *area)
{
    QStringList faults;
    // mapTo() requires `area` to be a parent of the window, directly or further up.
    const QRect inArea(window->mapTo(area, QPoint(0, 0)), window->size());
    if (!area->rect().contains(inArea))
        faults << QStringLiteral("%1: not whole inside the work area (%2,%3 %4x%5 in %6x%7)")
                      .arg(nameOf(window))
                      .arg(inArea.x()).arg(inArea.y()).arg(inArea.width()).arg(inArea.height())
                      .arg(area->width()).arg(area->height());
    // Nothing inside may be left with its painting switched off: it would
    // show whatever was on the screen there before.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->isVisibleTo(window) && !w->updatesEnabled())
            faults << QStringLiteral("%1: never painted (its updates are off)").arg(nameOf(w));
    faults << faultsOf(window);
    return faults;
}
