#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A browser started to be driven over its DevTools pipe: it reads commands from its file
// descriptor 3 and writes its messages to its descriptor 4, and it ends when that pipe closes.
//
// The browser runs in a session of its own and is no child of this process, so it outlives
// the program and never waits to be reaped. Its profile folder belongs to this object: it is
// removed once the browser has ended. Neither the browser nor the keeper (Release) gets any
// other descriptor of this process, also one that a library opened without close-on-exec.
class CBrowserProcess {
  public:
    ~CBrowserProcess();
    CBrowserProcess(const CBrowserProcess&) = delete;
    CBrowserProcess& operator=(const CBrowserProcess&) = delete;

    // Starts `executable` (a path) with `arguments` (after the program name), directly, with
    // no shell; the browser's standard input and output go to /dev/null. Null when the
    // program cannot be started; the profile folder is removed then.
    static std::unique_ptr<CBrowserProcess> Start(const std::string& executable,
                                                  const std::vector<std::string>& arguments,
                                                  const std::string& profileFolder);

    pid_t ProcessId() const { return m_pid; }
    const std::string& ProfileFolder() const { return m_profileFolder; }
    // Our end of the browser's command pipe (write) and of its message pipe (read); both
    // non-blocking.
    int CommandFd() const { return m_commandFd; }
    int MessageFd() const { return m_messageFd; }

    // Writes to the command pipe like write(2), without a SIGPIPE when the browser has gone.
    ssize_t WriteCommands(const char* data, std::size_t size) const;

    // Lets go of the browser: a small keeper process of its own takes over both pipe ends,
    // reads and drops the browser's messages until the browser has ended and then removes
    // the profile folder. A browser window still open so stays open, no longer controlled.
    // The keeper is this program's executable started again, and taken over before any of the
    // program runs, as "grimlore-keeper": its command name and its whole argument line, so
    // that it is not taken for a second copy of the program (where the executable cannot be
    // started again, the forked copy is the keeper, under that command name). It holds no
    // descriptor but /dev/null as its standard ones and the pipe ends. Gives the keeper's process
    // id once it has taken that name; -1 when no keeper could be started (the profile is then
    // removed at once, and the browser ends with its pipe) or the browser was let go already.
    // Called by the destructor.
    pid_t Release();

  private:
    CBrowserProcess(pid_t pid, int commandFd, int messageFd, std::string profileFolder);

    pid_t m_pid;
    int m_commandFd;
    int m_messageFd;
    std::string m_profileFolder;
};
