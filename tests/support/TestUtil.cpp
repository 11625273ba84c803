/*
 * Gives tests short ways to read query rows, files and PDF text, fill a data set and drive the
 * event loop. readFile and pdfText answer failure with an empty result, while writeFile fails the
 * running test. closeTopLevelWindows only queues its deletions and relies on pump to carry them
 * out.
 */
#include "TestUtil.h"

#include <QApplication>
#include <QWidget>

#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QRegularExpression>

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

QStringList rowsOf(const QSqlDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = sqlExec(db, sql);
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool someoneWaitsForALock(const QSqlDatabase &watcher)
{
    // 500 tries with 20 ms between them make the ten seconds.
    for (int i = 0; i < 500; ++i) {
        if (sqlScalar(watcher, "select count(*) from pg_stat_activity"
                               " where datname = current_database() and wait_event_type = 'Lock'")
                .toInt()
            > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void pump()
{
    QCoreApplication::processEvents();
    // processEvents() alone leaves deferred deletes pending when no event loop is running, so they
    // are sent by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeTopLevelWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            w->deleteLater();
    pump();
}

void setFields(DataSet &data, const QVariantMap &values)
{
    // Lives to the end of the function and so still covers post().
    DetachedHandlers detached(data, values.keys());
    if (data.state() == DataSet::State::Browse)
        data.edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        data.setValue(it.key(), it.value());
    data.post();
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // waitForFinished() is also false when the program could not be started.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // "Total: 5" comes back as "Total:5", so expected texts must be written without blanks.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString::fromUtf8(p.readAllStandardOutput()).remove(blanks);
}
