#pragma once
#include "core/framework/RootDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new report template ("Input"). "OK" with a name of
// blanks only says "The name can not be empty!" and stays open; otherwise
// ReptName is the trimmed name and the dialog closes. "Cancel" closes with
// an empty ReptName.
class TfrmRepNameInPut : public TfrmRootDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ReptName READ ReptName)

public:
    explicit TfrmRepNameInPut(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *edtName;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    QString ReptName() const { return m_name; }

public slots:
    void btnOKClick();
    void btnCancelClick();

private:
    QString m_name;
};
