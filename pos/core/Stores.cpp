/*
 * Creates both stores together on first use and chooses between them by the online flag at every
 * call.
 */
#include "pos/core/Stores.h"

#include "pos/core/PosContext.h"

namespace till {

Stores::Stores() : m_server(std::make_unique<ServerStore>()), m_local(std::make_unique<LocalStore>()) {}

Stores &Stores::instance()
{
    static Stores stores;
    return stores;
}

PosStore &Stores::byMode()
{
    if (PosContext.Online)
        return *m_server;
    return *m_local;
}

} // namespace till
