/*
 * Reads the preset data of a goods from a local SQLite file over a connection that lives for one
 * lookup. The result is copied out before the connection is removed, and a failure gives the
 * caller nothing rather than an exception.
 */
#include "masterdata/goods/GoodsCatalogue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

QString GoodsCatalogueFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Data/sysgoods.mdb");
}

std::optional<CatalogueGoods> LookupGoodsCatalogue(const QString &file, const QString &barcode)
{
    // An absent file is not opened: SQLite would create an empty one.
    if (barcode.trimmed().isEmpty() || !QFileInfo(file).isFile())
        return std::nullopt;
    std::optional<CatalogueGoods> found;
    // A fresh name for each lookup, since addDatabase() replaces an existing connection of the
    // same name.
    const QString name = QStringLiteral("sysgoods-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select Barcode, GoodsName, Model, Unit, PArea from xtgoods where Barcode = ?"));
            q.addBindValue(barcode.trimmed());
            // A code without a row leaves no error behind, so it passes silently and just a failed
            // query is logged.
            if (q.exec() && q.next())
                found = CatalogueGoods{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                       q.value(3).toString(), q.value(4).toString()};
            else if (q.lastError().isValid())
                qWarning("The goods catalogue %s cannot be read: %s", qPrintable(file),
                         qPrintable(q.lastError().text()));
        }
        db.close();
    }
    // The block above has ended, so db and its query are gone. Qt requires that: removing a
    // connection still in use draws a warning and breaks its queries.
    QSqlDatabase::removeDatabase(name);
    return found;
}
