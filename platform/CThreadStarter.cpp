#include "platform/CThreadStarter.h"

#include <system_error>
#include <utility>

bool CThreadStarter::Start(std::thread& thread, std::function<void()> body) {
    try {
        thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
