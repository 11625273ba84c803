#pragma once
#include "core/framework/RootBaseInfo.h"
#include "core/windows/WindowRegistry.h"

#include <QList>

class DataGrid;
class DataSet;
class QAction;
class QMenu;
class QTabWidget;

// One follow-up page of the client window.
struct ClientPage {
    QString caption;
    QString dataNo; // dictionary key; its text takes the condition on a.ClientNo
    QString grid;   // object name of the page grid
    QString table;
    QString key;
    QString dialogClass; // empty: the page is read only
};

// The eight pages in page order.
const QList<ClientPage> &ClientPages();

// "Client Management": the clients the operator may see, by client type, and
// beneath them eight pages of the current client's follow-up records. Add,
// Modify, Open (double-click) and Delete work on the active page through its
// record dialog; the client grid's menu starts sharing and transfer.
class TfrmClientManage : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmClientManage(QWidget *parent = nullptr);
    ~TfrmClientManage() override;
    static WindowClass windowClass();

    QTabWidget *pcDetail;
    QList<DataGrid *> pageGrids;
    QList<DataSet *> pageData;
    QMenu *pmDetail;
    QAction *miDetailAdd, *miDetailModify, *miDetailDelete, *miDetailOpen;
    QAction *miShareClient, *miTransferClient;
    QStringList pageSql; // the eight texts, in page order

    int ActivePage() const;
    // The current client's key; empty when the list has no rows.
    QString CurrentClientNo() const;
    // Loads the active page for the current client.
    void ActivatePage();
    void SelectDetailPage(int page);
    void DetailAddClick();
    void DetailModifyClick();
    void DetailOpenClick();
    void DetailDeleteClick();
    // Adds a client only while a node of the client-type tree is selected; a
    // type node hands its type to the new client.
    void AddClick() override;
    // Share (kind 1) or transfer (kind 2) the current client.
    void ShareClick(int kind);

protected:
    TfrmRootSet *CreateRootSetForm() override;
    void IniForm() override;
    bool event(QEvent *event) override;
    // Runs a record dialog modally; tests replace it.
    virtual void RunDialog(const QString &className, const std::function<void(QWidget *)> &prepare);

private:
    void LoadPageSql();
    void OpenPage(int page);
    void openRecord(int editFlag);
    void backTo(int page, int row);
    bool m_inDialog = false;
};
