#pragma once
#include "core/windows/WindowRegistry.h"
#include "documents/cash/CashBills.h"
#include "documents/engine/RootOrderBill.h"

class QLineEdit;

// The window of a cash or bank bill, run by its row of CashBillKinds(): the
// header account (expense and income) or the per-line transfers (saving and
// drawing), the line filter, the checks of ValidateBill and the postings of
// audit, anti-audit and reversal inside the base's status transaction.
class TfrmCWBill : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmCWBill(const QString &windowClass, QWidget *parent = nullptr);
    const TCashBillKind &kind() const { return m_kind; }

    QLineEdit *suidbRePayName = nullptr; // header account (not on the saving-and-drawing bill)
    QLineEdit *suidbAmount = nullptr;    // the bill total (saving and drawing only)

    QString ValidateBill(DataSet &header, DataSet &lines) override;
    QString SaveBill(int flag) override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    QString RedBill(DataSet &header, DataSet &lines) override;
    // No line field is calculated from another.
    void HookDetailFields() override {}
    // The refusals of the state checks: an information box without caption.
    void ShowStateRefusal(const QString &text) override;
    // The query button: the bill's list dialog (" 1=1 "); a chosen bill is shown.
    void bQueryExecute();

private:
    QString post(TCashAction action);
    TCashBillKind m_kind;
};

class TfrmCWExpense : public TfrmCWBill
{
    Q_OBJECT
public:
    explicit TfrmCWExpense(QWidget *parent = nullptr) : TfrmCWBill(QStringLiteral("TfrmCWExpense"), parent) {}
    static WindowClass windowClass();
};

class TfrmCWIncome : public TfrmCWBill
{
    Q_OBJECT
public:
    explicit TfrmCWIncome(QWidget *parent = nullptr) : TfrmCWBill(QStringLiteral("TfrmCWIncome"), parent) {}
    static WindowClass windowClass();
};

class TfrmCWBank : public TfrmCWBill
{
    Q_OBJECT
public:
    explicit TfrmCWBank(QWidget *parent = nullptr) : TfrmCWBill(QStringLiteral("TfrmCWBank"), parent) {}
    static WindowClass windowClass();
};

// Registers the three windows and their list dialogs; the class names added.
QStringList RegisterCashWindows();
