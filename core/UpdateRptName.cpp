/*
 * Builds a modal dialog that asks for a new name and leaves it in NewName for the caller to read
 * after closing. Each showing starts empty, so one dialog object can be used repeatedly without
 * carrying over an earlier entry.
 */
#include "core/UpdateRptName.h"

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
    auto *row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("New Name："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtNewName = new QLineEdit(this);
    edtNewName->setObjectName(QStringLiteral("edtNewName"));
    Label1->setBuddy(edtNewName);
    row->addWidget(Label1);
    row->addWidget(edtNewName, 1);
    layout->addLayout(row);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(320, 100);

    connect(btnOK, &QPushButton::clicked, this, &TfrmUpdateRptName::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmUpdateRptName::btnCancelClick);
}

void TfrmUpdateRptName::FormShow()
{
    TfrmRootDialog::FormShow();
    edtNewName->clear();
    NewName.clear();
}

void TfrmUpdateRptName::btnOKClick()
{
    // Blank input is accepted here: it closes with mrOk and an empty NewName, so the caller must
    // check for an empty name itself.
    NewName = edtNewName->text().trimmed();
    done(mrOk);
}

void TfrmUpdateRptName::btnCancelClick()
{
    // Cleared before closing, so that a cancelled dialog hands back no name even if the caller
    // looks only at NewName.
    NewName.clear();
    done(mrCancel);
}
