#pragma once
#include "pos/core/PosStore.h"

#include <memory>

namespace till {

// The till's two stores for the process: the server's (conServer), which
// may be closed while the till works off-net, and the local one (conClient),
// open for the whole run.
class Stores {
public:
    static Stores &instance();

    ServerStore &server() { return *m_server; }
    LocalStore &local() { return *m_local; }
    // The server's store when PosContext.Online is true, the local one
    // otherwise.
    PosStore &byMode();

private:
    Stores();
    std::unique_ptr<ServerStore> m_server;
    std::unique_ptr<LocalStore> m_local;
};

// Shorthands for Stores::instance().
inline PosStore &byMode() { return Stores::instance().byMode(); }
inline LocalStore &local() { return Stores::instance().local(); }

} // namespace till
