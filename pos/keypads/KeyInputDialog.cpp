#include "pos/keypads/KeyInputDialog.h"

#include "pos/keypads/KeyPanel.h"

#include <QLineEdit>
#include <QPushButton>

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
}

bool KeyInputDialog::PressKey(const QString &key)
{
    KeyMode mode{KeyInputType(), isMax};
    const bool taken = PressKeyOn(edtInput, key, mode);
    isMax = mode.capitals;
    pgKeys->setCapitals(isMax);
    edtInput->setFocus();
    return taken;
}

void KeyInputDialog::SelectInput(const QString &text)
{
    edtInput->setText(text);
    edtInput->selectAll();
    edtInput->setFocus();
}

} // namespace till
