#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "app/CSessionBusConnection.h"
#include "platform/CFileDescriptor.h"
#include "tests/support/CTemporaryFolder.h"
#include "tests/support/EventDeadline.h"

namespace {

// Whether `fd` shows `events` within `ms` milliseconds.
bool Shows(int fd, short events, int ms) {
    pollfd watched{fd, events, 0};
    return ::poll(&watched, 1, ms) == 1 && (watched.revents & events) != 0;
}

}  // namespace

class CSessionBusConnectionWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    // The bus is asked for on a thread of its own: the thread that makes the window goes on while
    // the bus has not answered, and the connection ends, and is waited for, once the bus hangs
    // up. The "bus" is a socket that takes the connection and never answers it.
    void theBusIsAskedForWhileTheWindowIsMade() {
        const CTemporaryFolder folder;
        const std::string path = folder / "bus";
        const CFileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(path.size() < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        QVERIFY(::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address),
                       sizeof address) == 0);
        QVERIFY(::listen(listener.Get(), 1) == 0);
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + path.c_str());

        // Were the connection made on this thread, this thread would wait for the answer: the
        // watchdog then hangs up after the deadline, and the test fails.
        std::mutex mutex;
        std::condition_variable wakeUp;
        bool madeWithoutWaiting = false;
        bool hungUp = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!wakeUp.wait_for(lock, std::chrono::milliseconds(kEventDeadlineMs),
                                 [&] { return madeWithoutWaiting; })) {
                hungUp = true;
                ::close(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            }
        });
        {
            const CSessionBusConnection connection;
            {
                const std::lock_guard lock(mutex);
                madeWithoutWaiting = !hungUp;
            }
            wakeUp.notify_all();
            watchdog.join();
            QVERIFY(madeWithoutWaiting);
            QVERIFY(Shows(listener.Get(), POLLIN, kEventDeadlineMs));
            const CFileDescriptor client(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            QVERIFY(client.IsOpen());
            // The client has begun to authenticate, and still waits for the answer.
            QVERIFY(Shows(client.Get(), POLLIN, kEventDeadlineMs));
            char greeting[64];
            QVERIFY(::recv(client.Get(), greeting, sizeof greeting, 0) > 0);
            QVERIFY(!Shows(client.Get(), POLLRDHUP, 0));
        }  // the client hung up when its socket closed; the task has ended
    }
};

QTEST_MAIN(CSessionBusConnectionWidgetTest)
#include "CSessionBusConnectionWidgetTest.moc"
