#pragma once
#include "platform/db/Sql.h"
#include "pos/devices/Receipt.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace till
{

class PosStore;

// The till's look-up lists: they read the server linked-net and the local
// store off-net, show which, and change nothing. Without their right they
// show "You are not authorized to use this operation!" and close.
class TillList : public QDialog
{
    Q_OBJECT
public:
    // Right test and the first listing; false when refused.
    bool FormShow();
    // "Search": lists again with the filters.
    virtual void Search() = 0;
    QLineEdit *filter(const QString &name) const;
    // "Export": `grid` into a chosen file name with ".xlsx" appended; false
    // when cancelled, empty or failed.
    bool Export(QTableWidget *grid);

    // The file name an export writes to (".xlsx" is appended); empty when
    // cancelled. Default: a save-file dialog.
    std::function<QString()> ChooseFile;

    QLabel *lblMode;
    QPushButton *btnSearch;
    QTableWidget *grdList;

protected:
    TillList(const QString &name, const QString &caption, int right, const QString &modeCaption,
             const QStringList &titles, QWidget *parent);
    // A filter edit "caption" on the filter row.
    QLineEdit *addFilter(const QString &caption, const QString &name);
    // A button on `row` (the filter row when none is given).
    QPushButton *addButton(const QString &caption, const QString &name, std::function<void()> clicked,
                           QBoxLayout *row = nullptr);
    // The bound "contains" conditions of the non-empty filters, each on the
    // column of its edit's name.
    QString containsConditions(SqlParams &params) const;
    // Lists the goods columns and `columns` of JBGoods under `condition`
    // (program text) and the filters.
    void listGoods(const QString &columns, const QString &condition);
    QHBoxLayout *m_filters;
    int m_right;
    QString m_modeCaption;
    QList<QLineEdit *> m_edits;
    void showEvent(QShowEvent *event) override;
    bool m_shown = false;
};

// "Look Goods ": the goods, filtered by code, bar code and name.
class TfrmQryGoods : public TillList
{
    Q_OBJECT
public:
    explicit TfrmQryGoods(QWidget *parent = nullptr);
    static QString windowClass() { return QStringLiteral("TfrmQryGoods"); }
    void Search() override;
    QPushButton *btnExport;
};

// "Sales promotion goods list": the goods of one promotion kind.
class TfrmQrySPGoods : public TillList
{
    Q_OBJECT
public:
    explicit TfrmQrySPGoods(QWidget *parent = nullptr);
    static QString windowClass() { return QStringLiteral("TfrmQrySPGoods"); }
    void Search() override;
    // Shows the date and quantity columns of the chosen kind.
    void KindChanged();
    QComboBox *cboKind;
    QPushButton *btnExport;
};

// "Pos Bill list": the shop's bills of a day range (yesterday and today at
// first), and the lines of the current one.
class TfrmQrySaleDetail : public TillList
{
    Q_OBJECT
public:
    explicit TfrmQrySaleDetail(QWidget *parent = nullptr);
    static QString windowClass() { return QStringLiteral("TfrmQrySaleDetail"); }
    void Search() override;
    // The lines of the current bill.
    void LoadLines();
    // "Print": the current bill through "SysFile/QTSalePrint.frf", once,
    // without preview, with the receipt variables; false when there is no
    // bill or printing failed (shown).
    bool Print();
    // Ctrl+Alt+Y: the same template with the current bill in the report
    // designer (cashier right 6).
    void Design();
    // Prints the reprint template with a bill. Default: PrintReceiptTemplate
    // on the receipt printer.
    std::function<bool(const ReceiptHeader &, const QList<ReceiptLine> &, const ReceiptPeople &, QString *error)>
        PrintBill;

    // "Send again": the current bill, when the server refused it at
    // up-sending and it waits aside, goes through SendBillAgain (linked-net,
    // cashier right RetrySetAsideRight); the list is read again.
    bool SendAgain();

    QDateEdit *dtpBegin, *dtpEnd;
    QTableWidget *grdLines;
    QLabel *lblTotals;
    QPushButton *btnExportMain, *btnExportDetail, *btnPrint, *btnSendAgain;

private:
    QString currentOrderNo() const;
    // Linked-net, the rows from m_firstLocalRow on are set-aside bills read
    // from the local store.
    bool isLocalRow(int row) const;
    // The store of the current row's bill.
    const PosStore &currentStore() const;
    // The current bill as the receipt has it: false when none is chosen.
    bool currentBill(ReceiptHeader &header, QList<ReceiptLine> &lines, ReceiptPeople &people) const;
    bool m_loading = false;
    QHash<QString, QString> m_setAside; // set-aside bills and the server's reason
    int m_firstLocalRow = -1;
};

// Sends a set-aside bill again with the program's stores and tells the
// outcome; true when it reached the server. Installed by the up-sending's
// library (RegisterSyncWindows); empty until then.
extern std::function<bool(const QString &orderNo)> SendBillAgain;

// "Change password": the logged-in cashier's own password (right 5): the
// old one checked against the stored hash, then set on the server and in
// the local copy. Linked-net only.
class TfrmChangePasswor : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChangePasswor(QWidget *parent = nullptr);
    static QString windowClass() { return QStringLiteral("TfrmChangePasswor"); }
    bool FormShow();
    // OK: true when the password was changed (the dialog closes).
    bool Confirm();
    QLineEdit *edtOld, *edtNew, *edtConfirm;
    QPushButton *btnOK, *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

} // namespace till
