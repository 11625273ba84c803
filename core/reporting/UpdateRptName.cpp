/*
 * Asks for one line of text and leaves it trimmed in NewName, to be read after the dialog closes.
 */
#include "core/reporting/UpdateRptName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUpdateRptName::TfrmUpdateRptName(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmUpdateRptName"), parent)
{
    setWindowTitle(QStringLiteral("Rename"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(LabelledEdit(Label1, edtNewName, QStringLiteral("New Name："), QStringLiteral("edtNewName")));
    layout->addLayout(ButtonRow(btnOK, btnCancel));
    resize(320, 100);

    connect(btnOK, &QPushButton::clicked, this, &TfrmUpdateRptName::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmUpdateRptName::btnCancelClick);
}

void TfrmUpdateRptName::FormShow()
{
    // Both the edit and NewName are emptied, so a dialog object shown a second time does not
    // return the earlier name.
    TfrmRootDialog::FormShow();
    edtNewName->clear();
    NewName.clear();
}

void TfrmUpdateRptName::btnOKClick()
{
    // Blanks alone become an empty name, which counts like Cancel although the result is mrOk.
    NewName = edtNewName->text().trimmed();
    done(mrOk);
}

void TfrmUpdateRptName::btnCancelClick()
{
    NewName.clear();
    done(mrCancel);
}
