/*
 * Collects typed text in a stand-alone keyboard dialog and hands it over in strEditVal, which
 * FormShow clears and Sure fills.
 */
#include "pos/keypads/ScreenEdit.h"

#include "pos/keypads/KeyPanel.h"

#include <QLineEdit>
#include <QPushButton>

namespace till {

TfrmScreenEdit::TfrmScreenEdit(QWidget *parent) : KeyInputDialog(parent)
{
    setObjectName(QStringLiteral("frmScreenEdit"));
    setWindowTitle(QStringLiteral("Key input"));
    btnSure = AddButton(QStringLiteral("Sure"), QStringLiteral("btnSure"));
    btnClose = AddButton(QStringLiteral("Close"), QStringLiteral("btnClose"));

    connect(btnSure, &QPushButton::clicked, this, &TfrmScreenEdit::Sure);
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmScreenEdit::Sure);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmScreenEdit::FormShow()
{
    // Cleared on showing, so closing without Sure does not return the text of an earlier use.
    strEditVal.clear();
    KeyInputDialog::FormShow();
    pgKeys->setCurrentWidget(pgKeys->tsAlphabet);
    SelectInput(QString());
}

void TfrmScreenEdit::Sure()
{
    // Taken unchecked and untrimmed; confirming an empty edit gives the same result as closing.
    strEditVal = edtInput->text();
    accept();
}

} // namespace till
