#pragma once
#include <QSqlDatabase>

// The back office's data module: the one shared connection that carries every
// query of the program, and the long-lived connection to the account register.
class TDMFM {
public:
    static constexpr const char *ConnectionName = "PADOConnetion1";
    static constexpr const char *RegisterConnectionName = "MSDB";

    // The shared connection (valid but closed until the program connects).
    QSqlDatabase PADOConnetion1() const;
    // The connection to the register database.
    QSqlDatabase Register() const;
};

extern TDMFM DMFM;
