/*
 * Builds a small modal dialog that asks for a name and accepts only one that is not blank. OK
 * stores the trimmed text before closing with mrOk; Cancel clears the stored name and closes with
 * mrCancel.
 */
#include "core/RepNameInPut.h"

#include "common/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRepNameInPut::TfrmRepNameInPut(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmRepNameInPut"), parent)
{
    setWindowTitle(QStringLiteral("Input"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    // The label only passes focus to its buddy through a shortcut key, and its text defines none
    // with "&".
    Label1->setBuddy(edtName);
    row->addWidget(Label1);
    row->addWidget(edtName, 1);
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

    connect(btnOK, &QPushButton::clicked, this, &TfrmRepNameInPut::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmRepNameInPut::btnCancelClick);
}

void TfrmRepNameInPut::btnOKClick()
{
    const QString name = edtName->text().trimmed();
    // Tested after trimming, so an entry of blanks is refused as well. The dialog stays open with
    // the focus back in the field, and the stored name is not touched.
    if (name.isEmpty()) {
        ShowHint(QStringLiteral("The name can not be empty!"));
        edtName->setFocus();
        return;
    }
    m_name = name;
    done(mrOk);
}

void TfrmRepNameInPut::btnCancelClick()
{
    m_name.clear();
    done(mrCancel);
}
