#include "pos/keypads/RootInput.h"

#include "platform/ui/MessageService.h"
#include "pos/keypads/KeyPanel.h"
#include "pos/keypads/ScreenKeyboard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace till {

TfrmRootInput::TfrmRootInput(QWidget *parent) : KeyInputDialog(parent)
{
    setObjectName(QStringLiteral("frmRootInput"));
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setBuddy(edtInput);
    btnOK = DialogButton(QStringLiteral("OK"), QStringLiteral("btnOK"), this);
    btnCancel = DialogButton(QStringLiteral("Cacel"), QStringLiteral("btnCancel"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(edtInput);
    layout->addWidget(pgKeys, 1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(edtInput, &QLineEdit::returnPressed, this, [this] { Confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    OpenScreenKeyboardOnDoubleClick(edtInput);
}

void TfrmRootInput::showEvent(QShowEvent *event)
{
    KeyInputDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmRootInput::FormShow()
{
    blnSave = false;
    isMax = false;
    pgKeys->setCapitals(false);
    const bool text = KeyInputType() == InputType::Text;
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

bool TfrmRootInput::AcceptInput(const QString &)
{
    return true;
}

bool TfrmRootInput::Confirm()
{
    const QString text = edtInput->text();
    QString refusal = InputRefusal(text, KeyInputType());
    if (!refusal.isEmpty() && text.trimmed().isEmpty())
        refusal = EmptyMessage();
    if (!refusal.isEmpty()) {
        MessageService::current().show(QStringLiteral("Hint"), refusal, MsgIcon::Information, MsgButtons::Ok);
        SelectInput(text);
        return false;
    }
    if (!AcceptInput(text)) {
        SelectInput(text);
        return false;
    }
    strResult = text;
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
    TfrmRootInput::FormShow();
    if (OpenCashDrawer)
        OpenCashDrawer();
    if (!strBoxAmount.trimmed().isEmpty()) {
        strResult = strBoxAmount.trimmed();
        SelectInput(strResult);
    }
}

} // namespace till
