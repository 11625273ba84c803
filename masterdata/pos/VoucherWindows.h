#pragma once
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootDialog.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

class QAction;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// ---------------------------------------------------------------- voucher codes

// Splits a beginning code into its prefix and its numeric tail: the longest
// run of trailing decimal digits whose value fits a signed 64-bit integer.
// Returns the tail's value and leaves the prefix in `code`; returns -1 and
// leaves `code` alone when the code does not end with a digit.
qint64 SplitVoucherCode(QString &code);

// The codes of a batch, or why there are none. The k-th code (k from 0) is
// the prefix, then as many "0" as make it as long as the beginning code (at
// most 19), then the tail + k without leading zeros: "VC0098" × 3 gives
// VC0098, VC0099, VC0100; "A9" × 2 gives A9, A10.
struct VoucherCodeBatch {
    QStringList codes;
    QString refusal; // the text to show; empty when codes were made
};
// Refuses an empty beginning code, one that begins with "0", one without
// trailing digits, a quantity below 1 and numbers past the 64-bit range.
VoucherCodeBatch VoucherBatchCodes(const QString &beginCode, qint64 quantity);

// Inserts one QTVoucher row per code (IsBack 0) inside the caller's
// transaction: the keys and DownLogNo are taken once under the table's
// maximum lock and counted up in memory, so the rows get consecutive keys and
// consecutive change counters above every earlier one; the rows go in with
// one statement, all values bound. False when the table has no free key for
// them (said to the operator); database errors (a code that exists) are
// thrown, and the caller's rollback leaves none of the batch.
bool InsertVoucherBatch(const QSqlDatabase &db, const QStringList &codes, double amount, const QDate &beginDate,
                        const QDate &endDate);

// ---------------------------------------------------------------- windows

// The single-voucher dialog ("Voucher").
class TfrmVoucherEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmVoucherEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCode, *suiDBAmount;
    QDateEdit *suiDBBeginDate, *suiDBEndDate;
    QCheckBox *suiDBchkIsBack;

    void IniForm() override;
    bool ValidateData() override;
    void AddData() override;

protected:
    void SaveRefused() override;
};

// The batch dialog ("add in batches"): consecutive codes from a beginning
// code, one amount and one validity period for all; all or nothing.
class TfrmAllAddVoucher : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmAllAddVoucher(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suiEdit1;       // "Beginning Code"
    QLineEdit *suiNumberEdit1; // "Quantity"
    QLineEdit *suiNumberEdit2; // "Amount"
    QDateEdit *suiDBBeginDate, *suiDBEndDate;
    QPushButton *btnOK, *btnCancel;

    // "OK": checks, then the batch in one transaction; closes when written.
    // False when refused or failed (said why; the dialog stays open).
    bool OkClick();

    void IniForm() override;
};

// How the voucher list opens: every voucher, or only those taken through the
// WeChat channel (IsWXTake 1), without the add buttons.
enum class VoucherListMode { All, WeChat };

// The voucher list ("Voucher data").
class TfrmVoucherInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmVoucherInfo(QWidget *parent = nullptr, VoucherListMode mode = VoucherListMode::All);
    static WindowClass windowClass();

    VoucherListMode Mode() const { return m_mode; }
    QAction *suitbCancel; // "Add in batches"

    // Opens the batch dialog, then shows the list again whatever it did.
    void AddInBatchesClick();

protected:
    TfrmRootSet *CreateRootSetForm() override;
    // Shows the batch dialog modally.
    virtual void ExecBatchDialog(TfrmAllAddVoucher *dialog);
    void FormShow() override;

private:
    VoucherListMode m_mode;
};
