/*
 * Supplies input pieces for the sale dialogs. AskInput wraps TfrmRootInput into one call that
 * returns the text or nothing, and TfrmSelectEmployee extends the same dialog with a database
 * lookup. The other helpers build button and password rows and install event filters on amount
 * edits and buttons. The widgets and filters they create get Qt parents, so callers do not free
 * them.
 */
#include "pos/sale/AskInput.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "pos/core/PosStore.h"
#include "pos/core/Stores.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace till
{

std::optional<ShoppingGuide> FindShoppingGuide(const PosStore &store, const QString &value, bool byNumber)
{
    if (value.isEmpty())
        return std::nullopt;
    // Just the column name, one of two constants, is put into the SQL text; the value is bound as
    // :v. A row whose StopFlag is null fails the "<> 1" test and is not found.
    QSqlQuery q = store.exec(QStringLiteral("select EmployeeNo, EmployeeCode, EmployeeName from JBEmployee"
                                            " where %1 = :v and StopFlag <> 1 and QTEmployeeFlag = 1")
                                 .arg(byNumber ? QStringLiteral("EmployeeNo") : QStringLiteral("EmployeeCode")),
                             {{"v", value}});
    // With several matches the first row returned is used; the query sets no order.
    if (!q.next())
        return std::nullopt;
    return ShoppingGuide{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

TfrmSelectEmployee::TfrmSelectEmployee(QWidget *parent) : TfrmRootInput(parent)
{
    setObjectName(QStringLiteral("frmSelectEmployee"));
    setWindowTitle(QStringLiteral("Choose shopping Guide"));
    lblMsg->setText(QStringLiteral("Shopping Guide Code"));
    intDataType = int(InputType::Text);
}

QString TfrmSelectEmployee::EmptyMessage() const
{
    return QStringLiteral("Please input!");
}

bool TfrmSelectEmployee::AcceptInput(const QString &text, QString &result)
{
    std::optional<ShoppingGuide> guide;
    // A DbError becomes a message and a false return, so Confirm keeps the dialog open and selects
    // the entry again.
    try {
        guide = FindShoppingGuide(byMode(), text.trimmed(), false);
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    if (!guide) {
        ShowHint(QStringLiteral("The Shopping guide  can not be found!"));
        return false;
    }
    result = guide->EmployeeNo;
    return true;
}

namespace
{

// Drops the typed characters an amount cannot hold.
class AmountKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys without printable text (arrows, Backspace, Tab, Enter) and shortcuts such as Ctrl+C
        // go on to the edit.
        if (text.isEmpty() || !text.at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        // One foreign character drops the whole key press; returning true stops the event before
        // the edit sees it.
        for (const QChar c : text)
            if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('-') &&
                c != QLatin1Char('.'))
                return true;
        return false;
    }
};

// Enter on the button that has the focus presses it (a button that is not
// the dialog's default ignores Enter otherwise).
class EnterPressesButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            auto *button = qobject_cast<QPushButton *>(watched);
            // An autoDefault button handles Enter itself, so it is left out here to avoid a second
            // click. KeypadModifier is tolerated because the Enter key of the number pad carries
            // it; Shift+Enter is not taken.
            if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & ~Qt::KeypadModifier) && !button->autoDefault()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void AcceptAmountKeysOnly(QLineEdit *edit)
{
    edit->installEventFilter(new AmountKeyFilter(edit));
}

std::optional<QString> AskInput(QWidget *owner, const QString &caption, const QString &label, int type,
                                bool masked)
{
    TfrmRootInput input(owner);
    input.setWindowTitle(caption);
    input.lblMsg->setText(label);
    // Must be in place before exec, since showing the dialog reads the type to choose the key
    // pages.
    input.intDataType = type;
    if (masked)
        input.edtInput->setEchoMode(QLineEdit::Password);
    input.exec();
    // strResult may hold the "0" from FormShow even after a cancel, so blnSave decides.
    if (!input.blnSave)
        return std::nullopt;
    return input.strResult;
}

void AddOkCancelRow(QDialog *dialog, QBoxLayout *layout, QPushButton *&okButton, QPushButton *&cancelButton,
                    const QString &okText, const QString &cancelText, const std::function<void()> &ok,
                    bool enterPressesOk)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(okText, dialog);
    okButton->setObjectName(QStringLiteral("btnOK"));
    cancelButton = new QPushButton(cancelText, dialog);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));
    // Push buttons in a QDialog are autoDefault unless told otherwise, so Enter in an edit would
    // press one. Dialogs that use Enter to move between edits switch this off.
    if (!enterPressesOk) {
        okButton->setAutoDefault(false);
        cancelButton->setAutoDefault(false);
    }
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    // Matters when autoDefault is off; with it on, the filter lets Enter through to the button.
    for (QPushButton *button : {okButton, cancelButton})
        button->installEventFilter(new EnterPressesButton(button));
}

QLineEdit *AddPasswordRow(QWidget *dialog, QGridLayout *grid, int row, const QString &caption, const QString &name)
{
    grid->addWidget(new QLabel(caption, dialog), row, 0);
    auto *e = new QLineEdit(dialog);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    grid->addWidget(e, row, 1);
    return e;
}

} // namespace till
