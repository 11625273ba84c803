#pragma once
#include "core/framework/RootSui.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class QEventLoop;

// The modal dialog: a skinned window with a dialog frame and only a close
// button, shown in the middle of the screen. Its results are read from public
// fields or ModalResult after ShowModal returns; the logic of a dialog lives
// in methods, so that tests drive it without a modal loop.
class TfrmRootDialog : public TfrmRootSui
{
    Q_OBJECT
public:
    enum { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TfrmRootDialog(const QString &name = QString(), QWidget *parent = nullptr);
    ~TfrmRootDialog() override;

    // The frame width the show handler chose: 0 when
    // LoginContext.DialogBorderFlag is 1, otherwise 2.
    int BorderWidth = 2;
    int ModalResult = mrNone;

    // Shows the dialog application-modal and returns its ModalResult when it
    // has closed (also when it was deleted meanwhile).
    int ShowModal();
    // Sets ModalResult and closes the dialog.
    void done(int result);
    void accept() { done(mrOk); }
    void reject() { done(mrCancel); }

protected:
    // A right-aligned row of two buttons ("OK" and "Cancel" unless told
    // otherwise) with the given object names, for the dialog's own layout.
    QHBoxLayout *ButtonRow(QPushButton *&ok, QPushButton *&cancel, const QString &okName = QStringLiteral("btnOK"),
                           const QString &cancelName = QStringLiteral("btnCancel"),
                           const QString &okCaption = QStringLiteral("OK"),
                           const QString &cancelCaption = QStringLiteral("Cancel"));
    // A label and its edit on one row (the label's buddy is the edit).
    QHBoxLayout *LabelledEdit(QLabel *&label, QLineEdit *&edit, const QString &caption, const QString &editName,
                              const QString &labelName = QStringLiteral("Label1"));

    // The control that has the keyboard when the dialog opens (a pick
    // dialog's list, so that Down and Enter pick without a click); set by
    // the concrete dialog, given the focus after the show handler ran.
    QWidget *FirstFocus = nullptr;

    void FormShow() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QEventLoop *m_loop = nullptr;
    int *m_resultOut = nullptr;
};
