#include "platform/CTextFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

CTextFileReader::~CTextFileReader() {
    Close();
}

void CTextFileReader::Reset() {
    Close();
    m_open = true;
    m_pos = 0;
    m_len = 0;
    m_bytesBefore = 0;
    m_atEnd = false;
    m_failed = false;
    m_data = nullptr;
}

bool CTextFileReader::Open(const std::string& path) {
    Close();
    // Non-blocking, so that a named pipe cannot hang the open; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    Reset();
    m_fd = fd;
    m_sizeHint = static_cast<uint64_t>(info.st_size);
    m_source = [fd](char* buffer, size_t size) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, size);
            if (n >= 0 || errno != EINTR) {
                return n;
            }
        }
    };
    return true;
}

void CTextFileReader::OpenMemory(std::string_view bytes) {
    Reset();
    m_data = bytes.data();
    m_len = bytes.size();
    m_sizeHint = bytes.size();
    m_atEnd = true;
}

void CTextFileReader::OpenSource(ReadFunction source, uint64_t sizeHint) {
    Reset();
    m_source = std::move(source);
    m_sizeHint = sizeHint;
}

void CTextFileReader::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_source = nullptr;
    m_open = false;
    m_sizeHint = 0;
    m_atEnd = true;
    m_data = nullptr;
    m_pos = 0;
    m_len = 0;
    std::vector<char>().swap(m_buffer);
}

bool CTextFileReader::Refill() {
    try {
        const size_t unread = m_len - m_pos;
        if (m_buffer.empty()) {
            m_buffer.resize(kBlockSize);
        } else if (unread == m_buffer.size()) {
            if (unread >= kMaxLineLength) {
                return false;
            }
            m_buffer.resize(m_buffer.size() * 2);  // a line longer than the buffer
        }
        if (unread > 0 && m_pos > 0) {
            std::memmove(m_buffer.data(), m_data + m_pos, unread);
        }
        m_bytesBefore += m_pos;
        m_data = m_buffer.data();
        m_pos = 0;
        m_len = unread;
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::ptrdiff_t n = m_source(m_buffer.data() + m_len, m_buffer.size() - m_len);
    if (n < 0 || static_cast<size_t>(n) > m_buffer.size() - m_len) {
        return false;
    }
    if (n == 0) {
        m_atEnd = true;
    }
    m_len += static_cast<size_t>(n);
    return true;
}

CTextFileReader::Status CTextFileReader::ReadLine(std::string_view& line) {
    if (!m_open) {
        return Status::kEnd;
    }
    for (;;) {
        if (m_failed) {
            return Status::kError;
        }
        const char* start = m_data + m_pos;
        const size_t unread = m_len - m_pos;
        if (unread > 0) {
            if (const void* found = std::memchr(start, '\n', unread)) {
                const char* lineEnd = static_cast<const char*>(found);
                m_pos += static_cast<size_t>(lineEnd - start) + 1;
                if (lineEnd > start && lineEnd[-1] == '\r') {
                    --lineEnd;
                }
                line = std::string_view(start, static_cast<size_t>(lineEnd - start));
                return Status::kLine;
            }
        }
        if (m_atEnd) {
            if (unread == 0) {
                return Status::kEnd;
            }
            m_pos = m_len;
            line = std::string_view(start, unread);
            return Status::kLine;
        }
        if (!Refill()) {
            m_failed = true;  // the unfinished line is not given
        }
    }
}
