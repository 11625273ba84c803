/*
 * Builds the two touch-key pages and the matching buttons for a dialog's bottom row. addKey makes
 * each panel key and ties its click to keyClicked with the caption, so the panel edits no text
 * itself. Whoever receives the signal decides what the key does and reports the capitals state
 * back through setCapitals.
 */
#include "pos/keypads/KeyPanel.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTabBar>

namespace till {

namespace {

// Touch keys: a larger bold font and room for a finger.
void makeTouchKey(QPushButton *b)
{
    QFont f = b->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    f.setBold(true);
    b->setFont(f);
    // Sizes follow the font: a text height of 20 pixels gives a key of at least 60 by 48.
    const int h = QFontMetrics(f).height();
    b->setMinimumSize(h * 3, h * 2 + 8);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

} // namespace

QPushButton *DialogButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    makeTouchKey(b);
    // Replaces the expanding policy makeTouchKey has just set, so the bottom row keeps its height;
    // it must stay after that call.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

KeyPanel::KeyPanel(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("pgKeys"));
    setFocusPolicy(Qt::NoFocus);
    tabBar()->setFocusPolicy(Qt::NoFocus);

    tsAlphabet = new QWidget(this);
    tsAlphabet->setObjectName(QStringLiteral("tsAlphabet"));
    auto *letters = new QGridLayout(tsAlphabet);
    letters->setSpacing(4);
    // Ten letters a row; the last row ends with "." and the capitals key.
    for (int i = 0; i < 26; ++i) {
        const QString caption(QChar(QLatin1Char('A').unicode() + i));
        // Z has i = 25 and lands in row 2, column 5, which leaves columns 6 to 9 of that row for
        // the two keys below.
        letters->addWidget(addKey(tsAlphabet, caption, QStringLiteral("btnKey") + caption), i / 10, i % 10);
    }
    letters->addWidget(addKey(tsAlphabet, QStringLiteral("."), QStringLiteral("btnAlphaDot")), 2, 6);
    btnCapsLock = addKey(tsAlphabet, QStringLiteral("Caps  Lock"), QStringLiteral("btnCapsLock"));
    // A checkable button flips itself on every click, before keyClicked goes out; setCapitals then
    // puts it to the state that really holds.
    btnCapsLock->setCheckable(true);
    letters->addWidget(btnCapsLock, 2, 7, 1, 3);
    addTab(tsAlphabet, QStringLiteral("Alphabet"));

    tsNumbers = new QWidget(this);
    tsNumbers->setObjectName(QStringLiteral("tsNumbers"));
    auto *digits = new QGridLayout(tsNumbers);
    digits->setSpacing(4);
    // A calculator block (7 8 9 / 4 5 6 / 1 2 3 / 0 .) and the amount keys
    // in a column beside it.
    const char *block[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"0", nullptr, "."}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const char *caption = block[r][c];
            if (!caption)
                continue;
            const QString text = QString::fromLatin1(caption);
            // The dot gets a name of its own, distinct from the one on the alphabet page.
            const QString name = text == QStringLiteral(".") ? QStringLiteral("btnNumDot") : QStringLiteral("btnKey") + text;
            if (text == QStringLiteral("0"))
                digits->addWidget(addKey(tsNumbers, text, name), r, 0, 1, 2);
            else
                digits->addWidget(addKey(tsNumbers, text, name), r, c);
        }
    const QStringList amounts{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")};
    for (int r = 0; r < amounts.size(); ++r)
        digits->addWidget(addKey(tsNumbers, amounts[r], QStringLiteral("btnKey") + amounts[r]), r, 4);
    // Column 3 holds no keys and serves as a gap between the digits and the amounts in column 4.
    digits->setColumnMinimumWidth(3, 12);
    addTab(tsNumbers, QStringLiteral("Arabic numbers"));
}

QPushButton *KeyPanel::addKey(QWidget *page, const QString &caption, const QString &name)
{
    auto *b = new QPushButton(caption, page);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    makeTouchKey(b);
    // Tied to clicked, which setChecked does not emit, so setCapitals cannot set off another key
    // press.
    connect(b, &QPushButton::clicked, this, [this, caption] { emit keyClicked(caption); });
    return b;
}

void KeyPanel::setAlphabetVisible(bool visible)
{
    setTabVisible(indexOf(tsAlphabet), visible);
    // Making the page visible again does not select it; the numbers stay in front until the user
    // changes the tab.
    if (!visible)
        setCurrentWidget(tsNumbers);
}

bool KeyPanel::alphabetVisible() const
{
    return isTabVisible(indexOf(tsAlphabet));
}

void KeyPanel::setCapitals(bool on)
{
    btnCapsLock->setChecked(on);
}

} // namespace till
