#pragma once
// The set-up shared by the query window tests: the program's shared
// connection on the test database, a fresh login, the query windows
// registered, the messages shown; every report window and any drill-down
// hand-over are gone at the end.
#include "MessageRecorder.h"
#include "PgTest.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "queries/base/QueryWindow.h"

#include <QApplication>
#include <QLineEdit>

// The values of one field over all rows, as text.
inline QStringList columnOf(const DataSet &ds, const char *field)
{
    QStringList values;
    for (int i = 0; i < ds.recordCount(); ++i)
        values << DataSet::valueText(ds.valueAt(i, QString::fromLatin1(field)));
    return values;
}

class QueryWindowTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginContext = TLoginContext();
        RegisterQueryWindows();
    }
    void TearDown() override
    {
        closeReportWindows();
        TfrmRootReport::ClearDrillHandOver();
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // Closes every report window; closed windows go now, before their
    // database does.
    static void closeReportWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmRootReport *>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The query window of a module, opened as its menu entry opens it.
    static TfrmQueryWindow *open(const char *module)
    {
        return qobject_cast<TfrmQueryWindow *>(WindowRegistry::instance().open(QString::fromLatin1(module)));
    }
    // A box of the simple search panel by its name.
    static QLineEdit *edit(TfrmRootReport *w, const char *name)
    {
        return w->pnlSimpleQuery->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};
