#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

// The checks that a shown window is readable: every label, button, group
// title and column title shows its text whole, every control lies inside
// the window, and no two controls lie on each other.

// Scales the application font for the life of the object.
class FontScale
{
public:
    explicit FontScale(double scale);
    ~FontScale();

private:
    QFont m_saved;
};

// How a button's room is measured: by its size hint (the style's minimum
// width included), or by its text alone (touch keys).
enum class ButtonMeasure { SizeHint, Text };

// What is cramped in the shown controls of `window`, one line each, naming
// the control by object name (or class) and text.
QStringList faultsOf(QWidget *window, ButtonMeasure measure = ButtonMeasure::SizeHint);
// A window inside the main window's work area: it lies whole inside `area`
// (nothing of it cut off by the area's edges), nothing inside it is left
// unpainted (updates switched off), and faultsOf(window).
QStringList faultsInWorkArea(QWidget *window, QWidget *area);
QString nameOf(const QWidget *w);
// Lets pending layouts settle.
void settle();
// Saves a picture of `w` as "<name>_<scale in %>.png" in the folder
// VELTO_SCREENSHOTS names, for a person to look at; nothing when it is unset.
void saveScreenshot(QWidget *w, const QString &name, double scale);
