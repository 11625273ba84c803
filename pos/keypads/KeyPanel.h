#pragma once
#include <QTabWidget>

class QPushButton;

namespace till {

// The key pages of the till's input dialogs: "Alphabet" (the letters A … Z,
// "." and "Caps  Lock") and "Arabic numbers" (the digits, "." and the amount
// keys "10", "20", "50", "100"). The keys take no focus, so the caret stays
// in the dialog's edit; a click reports the key's caption through keyClicked.
// Keys are named "btnKey" + caption ("btnKeyA", "btnKey7", "btnKey100"),
// the two "." keys "btnAlphaDot" and "btnNumDot", the capitals key
// "btnCapsLock".
class KeyPanel : public QTabWidget
{
    Q_OBJECT
public:
    explicit KeyPanel(QWidget *parent = nullptr);

    QWidget *tsAlphabet;
    QWidget *tsNumbers;
    QPushButton *btnCapsLock; // checked while letters come as capitals

    // Shows or hides the "Alphabet" page; hidden, "Arabic numbers" is shown.
    void setAlphabetVisible(bool visible);
    bool alphabetVisible() const;
    void setCapitals(bool on);

signals:
    void keyClicked(const QString &key);

private:
    QPushButton *addKey(QWidget *page, const QString &caption, const QString &name);
};

// A button of the dialogs' bottom row: no default button (Enter belongs to
// the edit) and no focus taken from the edit.
QPushButton *DialogButton(const QString &caption, const QString &name, QWidget *parent);

} // namespace till
