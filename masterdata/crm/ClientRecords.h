#pragma once
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

#include <QList>
#include <QMap>

// The edit dialog of a record that belongs to one client (ClientNo): a new
// row takes the dialog's client, a changed row keeps its own.
class TfrmRootClientSet : public TfrmRootSet
{
    Q_OBJECT
    Q_PROPERTY(QString ClientNo MEMBER strClientNo)
public:
    using TfrmRootSet::TfrmRootSet;
    QString ClientNo() const { return strClientNo; }
    void setClientNo(const QString &clientNo) { strClientNo = clientNo; }

    bool SaveData() override;

protected:
    QString strClientNo;
};

// One field of a client record dialog.
struct ClientRecordField {
    enum Kind { Text, Memo, Date, Number, Operator, ContactMan, Code, Sex, Flag };
    QString field;
    QString caption;
    Kind kind = Text;
    QString codeSql; // Code: the look-up list's select text (key, name)
};

// A check made before a save: the field must not be empty.
struct ClientRecordCheck {
    QString field;
    QString message;
};

// One record dialog of the client window, as data.
struct ClientRecordDialog {
    QString className;
    QString caption;
    QString table;
    QString key;
    QList<ClientRecordField> fields;
    QList<ClientRecordCheck> checks;
    QString failureFocus; // the field focused after a refused save
    bool stopsClient = false; // the termination: sets JBClient.StopFlag, stays open
};

// The six record dialogs (contact, contact person, service, visit, contract,
// termination), in the order of the client window's pages.
const QList<ClientRecordDialog> &ClientRecordDialogs();

// The record dialog of one client record table, built from its description.
class TfrmClientRecordEdit : public TfrmRootClientSet
{
    Q_OBJECT
public:
    TfrmClientRecordEdit(const ClientRecordDialog &dialog, QWidget *parent = nullptr);
    static QList<WindowClass> windowClasses();

    const ClientRecordDialog &Dialog() const { return m_dialog; }
    // The control of a field (named "db" + field).
    QWidget *control(const QString &field) const { return m_controls.value(field); }

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;
    void AddData() override;

protected:
    void SaveRefused() override;
    void SaveSucceeded() override;

private:
    ClientRecordDialog m_dialog;
    QMap<QString, QWidget *> m_controls;
};
