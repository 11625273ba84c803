#pragma once
#include "core/framework/RootDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a template's new name. "OK" returns the edit's text without
// leading and trailing blanks in NewName, "Cancel" an empty NewName; an
// empty NewName changes nothing. The edit is cleared each time the dialog
// is shown.
class TfrmUpdateRptName : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmUpdateRptName(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *edtNewName;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    QString NewName; // empty: cancelled

public slots:
    void btnOKClick();
    void btnCancelClick();

protected:
    void FormShow() override;
};
