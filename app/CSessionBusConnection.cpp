#include "app/CSessionBusConnection.h"

#include <QDBusConnection>
#include <system_error>

CSessionBusConnection::CSessionBusConnection() {
    try {
        m_connecting.Start([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error&) {
        // No thread: the first control connects.
    }
}
