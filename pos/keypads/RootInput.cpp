/*
 * Runs a one-field entry dialog from showing to confirmation. FormShow resets the outputs and
 * prepares the keys for the entry type, so intDataType has to be set before showing. Confirm
 * passes the text through InputRefusal and then AcceptInput, and sets strResult and blnSave when
 * both agree; descendants hook in through EmptyMessage and AcceptInput.
 */
#include "pos/keypads/RootInput.h"

#include "platform/ui/MessageService.h"
#include "pos/keypads/KeyPanel.h"
#include "pos/keypads/ScreenKeyboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace till {

TfrmRootInput::TfrmRootInput(QWidget *parent) : KeyInputDialog(parent)
{
    setObjectName(QStringLiteral("frmRootInput"));
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setBuddy(edtInput);
    AddAbove(lblMsg);
    btnOK = AddButton(QStringLiteral("OK"), QStringLiteral("btnOK"));
    btnCancel = AddButton(QStringLiteral("Cacel"), QStringLiteral("btnCancel"));

    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(edtInput, &QLineEdit::returnPressed, this, [this] { Confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    OpenScreenKeyboardOnDoubleClick(edtInput);
}

void TfrmRootInput::FormShow()
{
    blnSave = false;
    KeyInputDialog::FormShow();
    const bool text = KeyInputType() == InputType::Text;
    // A cancelled number entry leaves this "0" in strResult, so callers must look at blnSave
    // first.
    strResult = text ? QString() : QStringLiteral("0");
    pgKeys->setAlphabetVisible(text);
    if (text)
        pgKeys->setCurrentWidget(pgKeys->tsAlphabet);
    SelectInput(strResult);
}

QString TfrmRootInput::EmptyMessage() const
{
    return QStringLiteral("Input can not be empty!");
}

bool TfrmRootInput::AcceptInput(const QString &, QString &)
{
    return true;
}

bool TfrmRootInput::Confirm()
{
    const QString text = edtInput->text();
    QString refusal = InputRefusal(text, KeyInputType());
    // InputRefusal has a fixed wording for empty text; the virtual EmptyMessage takes its place
    // here.
    if (!refusal.isEmpty() && text.trimmed().isEmpty())
        refusal = EmptyMessage();
    if (!refusal.isEmpty()) {
        MessageService::current().show(QStringLiteral("Hint"), refusal, MsgIcon::Information, MsgButtons::Ok);
        SelectInput(text);
        return false;
    }
    // Starts as the untrimmed text; a descendant may put another value here, as TfrmSelectEmployee
    // does.
    QString result = text;
    if (!AcceptInput(text, result)) {
        SelectInput(text);
        return false;
    }
    strResult = result;
    blnSave = true;
    accept();
    return true;
}

TfrmGetBoxMoney::TfrmGetBoxMoney(QWidget *parent) : TfrmRootInput(parent)
{
    setObjectName(QStringLiteral("frmGetBoxMoney"));
    setWindowTitle(QStringLiteral("Input amount in cash drawer"));
    lblMsg->setText(QStringLiteral("Amount in cash drawer"));
    intDataType = int(InputType::Number);
}

void TfrmGetBoxMoney::FormShow()
{
    // Has to run first: it resets strResult to "0", which then stands when strBoxAmount is blank.
    // With " 150.00 " the entry opens on "150.00".
    TfrmRootInput::FormShow();
    if (OpenCashDrawer)
        OpenCashDrawer();
    if (!strBoxAmount.trimmed().isEmpty()) {
        strResult = strBoxAmount.trimmed();
        SelectInput(strResult);
    }
}

} // namespace till
