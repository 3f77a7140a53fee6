/*
 * Runs the body on a new std::thread, which begins at once.
 */
#include "platform/CThreadStarter.h"

#include <utility>

std::thread CThreadStarter::Start(std::function<void()> body) {
    return std::thread(std::move(body));
}
