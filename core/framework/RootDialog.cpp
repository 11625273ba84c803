/*
 * Runs a window as a modal dialog on a local event loop: ShowModal starts the loop, and hiding or
 * destroying the window ends it. The done method stores the answer in ModalResult and also through
 * m_resultOut, which points at a local variable of the waiting ShowModal, so the answer outlives a
 * dialog deleted meanwhile.
 */
#include "core/framework/RootDialog.h"

#include "core/routines/LoginContext.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

TfrmRootDialog::TfrmRootDialog(const QString &name, QWidget *parent) : TfrmRootSui(name, parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

TfrmRootDialog::~TfrmRootDialog()
{
    // During destruction the base class can no longer reach this class's hideEvent, so the loop is
    // ended here; otherwise ShowModal would keep waiting.
    if (m_loop)
        m_loop->quit();
}

void TfrmRootDialog::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, such as a restore after minimizing; the
    // place the user chose is then kept.
    if (!event->spontaneous() && isWindow()) {
        // In the middle of the screen it opens on.
        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    TfrmRootSui::showEvent(event);
    if (!event->spontaneous() && FirstFocus && FirstFocus->isVisible() && FirstFocus->isEnabled())
        FirstFocus->setFocus(Qt::OtherFocusReason);
}

void TfrmRootDialog::FormShow()
{
    TfrmRootSui::FormShow();
    BorderWidth = LoginContext.DialogBorderFlag == 1 ? 0 : 2;
}

void TfrmRootDialog::done(int result)
{
    // Stored before closeForm, which may lead to the dialog's deletion.
    ModalResult = result;
    if (m_resultOut)
        *m_resultOut = result;
    closeForm();
}

int TfrmRootDialog::ShowModal()
{
    int result = mrNone;
    ModalResult = mrNone;
    QPointer<TfrmRootDialog> self(this);
    QEventLoop loop;
    m_loop = &loop;
    m_resultOut = &result;
    setWindowModality(Qt::ApplicationModal);
    show();
    // The show handler may already have closed or deleted the dialog. A quit sent before exec has
    // no effect, so the loop would never end.
    if (self && !isHidden())
        loop.exec(QEventLoop::DialogExec);
    // After deletion no member may be touched, and result holds what done wrote.
    if (self) {
        m_loop = nullptr;
        m_resultOut = nullptr;
        result = ModalResult;
    }
    return result;
}

void TfrmRootDialog::hideEvent(QHideEvent *event)
{
    TfrmRootSui::hideEvent(event);
    // Minimizing also sends a hide event, but isHidden is then false and the dialog goes on.
    if (m_loop && isHidden())
        m_loop->quit();
}

QHBoxLayout *TfrmRootDialog::ButtonRow(QPushButton *&ok, QPushButton *&cancel, const QString &okName,
                                       const QString &cancelName, const QString &okCaption,
                                       const QString &cancelCaption)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    ok = new QPushButton(okCaption, this);
    ok->setObjectName(okName);
    cancel = new QPushButton(cancelCaption, this);
    cancel->setObjectName(cancelName);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QHBoxLayout *TfrmRootDialog::LabelledEdit(QLabel *&label, QLineEdit *&edit, const QString &caption,
                                          const QString &editName, const QString &labelName)
{
    auto *row = new QHBoxLayout;
    label = new QLabel(caption, this);
    label->setObjectName(labelName);
    edit = new QLineEdit(this);
    edit->setObjectName(editName);
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit, 1);
    return row;
}
