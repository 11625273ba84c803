#include "pos/keypads/ScreenEdit.h"

#include "pos/keypads/KeyPanel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace till {

TfrmScreenEdit::TfrmScreenEdit(QWidget *parent) : KeyInputDialog(parent)
{
    setObjectName(QStringLiteral("frmScreenEdit"));
    setWindowTitle(QStringLiteral("Key input"));
    btnSure = DialogButton(QStringLiteral("Sure"), QStringLiteral("btnSure"), this);
    btnClose = DialogButton(QStringLiteral("Close"), QStringLiteral("btnClose"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnSure);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edtInput);
    layout->addWidget(pgKeys, 1);
    layout->addLayout(buttons);

    connect(btnSure, &QPushButton::clicked, this, &TfrmScreenEdit::Sure);
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmScreenEdit::Sure);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmScreenEdit::showEvent(QShowEvent *event)
{
    KeyInputDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmScreenEdit::FormShow()
{
    strEditVal.clear();
    isMax = false;
    pgKeys->setCapitals(false);
    pgKeys->setCurrentWidget(pgKeys->tsAlphabet);
    SelectInput(QString());
}

void TfrmScreenEdit::Sure()
{
    strEditVal = edtInput->text();
    accept();
}

} // namespace till
