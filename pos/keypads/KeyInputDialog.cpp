/*
 * Joins a line edit, a KeyPanel and a row of buttons into the base of the keypad dialogs. Panel
 * clicks and the Delete button both end in PressKey, which lets PressKeyOn change the edit and
 * then brings the capitals state back in line.
 */
#include "pos/keypads/KeyInputDialog.h"

#include "pos/keypads/KeyPanel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace till {

KeyInputDialog::KeyInputDialog(QWidget *parent) : QDialog(parent)
{
    edtInput = new QLineEdit(this);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    QFont f = edtInput->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    edtInput->setFont(f);

    pgKeys = new KeyPanel(this);
    connect(pgKeys, &KeyPanel::keyClicked, this, [this](const QString &key) { PressKey(key); });

    btnDelete = DialogButton(QStringLiteral("Delete"), QStringLiteral("btnDelete"), this);
    connect(btnDelete, &QPushButton::clicked, this, [this] { PressKey(kDelKey); });

    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(btnDelete);
    m_buttons->addStretch();
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(edtInput);
    m_layout->addWidget(pgKeys, 1);
    m_layout->addLayout(m_buttons);
}

QPushButton *KeyInputDialog::AddButton(const QString &caption, const QString &name)
{
    // Added behind the stretch, so buttons line up at the right in the order of the calls.
    QPushButton *b = DialogButton(caption, name, this);
    m_buttons->addWidget(b);
    return b;
}

void KeyInputDialog::AddAbove(QWidget *widget)
{
    // Always inserts at the top, so a later widget lands above an earlier one.
    m_layout->insertWidget(0, widget);
}

bool KeyInputDialog::PressKey(const QString &key)
{
    KeyMode mode{KeyInputType(), isMax};
    const bool taken = PressKeyOn(edtInput, key, mode);
    // PressKeyOn may switch the capitals in mode; copying them back keeps isMax and the key's
    // checked look equal.
    isMax = mode.capitals;
    pgKeys->setCapitals(isMax);
    edtInput->setFocus();
    return taken;
}

void KeyInputDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// An override that wants small letters again must call this one.
void KeyInputDialog::FormShow()
{
    isMax = false;
    pgKeys->setCapitals(false);
}

void KeyInputDialog::SelectInput(const QString &text)
{
    edtInput->setText(text);
    edtInput->selectAll();
    edtInput->setFocus();
}

} // namespace till
