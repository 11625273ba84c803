#pragma once
#include "core/framework/RootMDI.h"
#include "core/windows/WindowRegistry.h"

#include <QSqlDatabase>

class DataGrid;
class DataSet;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// An operator a share or transfer names.
struct ClientOperator {
    QString UserNo;
    QString UserName;
};

// The filters of the client list; empty ones match everything.
struct ClientShareFilter {
    QString code, name, type, level, source, status;
};

// The clients `actingUserNo` may see that match the filter, as the two
// windows list them (P_MoveShareClient; every value bound). Throws DbError.
void OpenShareClients(DataSet &clients, const ClientShareFilter &filter, const QString &actingUserNo);

// One client for one target: a transfer (kind 2) first removes the acting
// operator's mark; the target's mark is added when absent (each mark one
// conditional update); one KHOPChange row records it, naming the acting
// operator `acting.UserName`. Runs inside the caller's transaction; throws
// DbError.
void SaveOperatorChange(const QSqlDatabase &db, const QString &clientNo, const ClientOperator &target, int kind,
                        const QString &reason, const ClientOperator &acting);

// Shares (kind 1) or transfers (kind 2) every client to every target in one
// transaction; the error text when it failed (nothing is then changed).
QString ShareOrTransferClients(const QStringList &clientNos, const QList<ClientOperator> &targets, int kind,
                               const QString &reason, const ClientOperator &acting);

// "Share Client Data" (kind 1, TfrmShareClient) and "Transfer Client Data"
// (kind 2, TfrmMoveClient): choose clients, then target operators and a
// reason.
class TfrmShareMoveClient : public TfrmRootMDI
{
    Q_OBJECT
public:
    TfrmShareMoveClient(int kind, QWidget *parent = nullptr);
    ~TfrmShareMoveClient() override;
    static QList<WindowClass> windowClasses();

    int Kind; // 1 share, 2 transfer
    QStackedWidget *pcPages;
    QLineEdit *suiEdtClientCode, *suiEdtClientNAme, *suiEdtClientType;
    QToolButton *btnClientType; // "......."
    QComboBox *suiCmbLevel, *suiCmbSource, *suiCmbStatus, *dbCmbOperator;
    QGroupBox *gbOperator;
    DataGrid *dbgClient, *dbgOperator, *dbgSelectOPerator;
    DataSet *dtsClient, *dtsOperator, *dtsSelectOperator;
    QPlainTextEdit *suiMoveReason;
    QPushButton *btnOK;

    void SearchClick();
    // "......." (or a double-click in the type field): the client type tree
    // as a picker; the chosen type's name goes into the type field.
    void ClientTypeClick();
    void SetAll(int flag);
    // "Next": false (with the hint) when no client is chosen.
    bool NextClick();
    void PreviousClick();
    // Moves the current (all) rows between the lists.
    void MoveOperator(bool toChosen, bool all);
    // "OK" / "完  成". True when the run was saved.
    bool FinishClick();

protected:
    void IniForm() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_onBehalf = false; // a system user transfers for the operator in "Operator"
    ClientShareFilter filter() const;
    QStringList chosenClients() const;
};
