#pragma once

#include <cstddef>
#include <string>

// An open file descriptor that is closed when it goes out of scope, with the few calls made on
// one while a file is written out whole. Closing keeps errno as a failure before it left it.
class CFileDescriptor {
  public:
    explicit CFileDescriptor(int fd) : m_fd(fd) {}
    ~CFileDescriptor() { Close(); }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Hands the descriptor over to the caller, who closes it from now on.
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes now; false when the close failed (the data may not have reached the file).
    bool Close();
    // Writes all `size` bytes, going on after interruptions.
    bool WriteAll(const char* data, size_t size) const;

    // Flushes the entries of `folder` ("" is the current folder), so that a file renamed or
    // created there stays after a crash. False, errno telling why, when that failed.
    static bool SyncFolder(const std::string& folder);

  private:
    int m_fd;
};
