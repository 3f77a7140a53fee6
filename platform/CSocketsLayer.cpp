/*
 * Probes for working sockets by making a stream socket and closing it at once; one usable address
 * family is enough.
 */
#include "platform/CSocketsLayer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <initializer_list>

bool CSocketsLayer::Startup() {
    for (const int family : {AF_INET, AF_INET6}) {
        const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket >= 0) {
            ::close(socket);
            return true;
        }
    }
    return false;
}
