/*
 * Looks up the program's two PostgreSQL connections by name, registering each on first use.
 */
#include "core/routines/DmQel.h"

TDMFM DMFM;

namespace {
QSqlDatabase named(const char *name)
{
    const QString n = QString::fromLatin1(name);
    // Adding a name twice would replace the connection in use; false keeps the lookup from opening
    // it.
    if (QSqlDatabase::contains(n))
        return QSqlDatabase::database(n, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), n);
}
} // namespace

QSqlDatabase TDMFM::PADOConnetion1() const
{
    return named(ConnectionName);
}

QSqlDatabase TDMFM::Register() const
{
    return named(RegisterConnectionName);
}
