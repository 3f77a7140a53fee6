/*
 * Cuts lines out of a window of bytes, m_data from m_pos up to m_len, which lies either in the
 * caller's memory or in m_buffer. Each way of opening resets the state and then sets its input;
 * ReadLine calls Refill when the window holds no line end and the input may have more. Memory
 * input starts with m_atEnd set, so it never reaches Refill and needs no source. A failed read
 * sticks until the reader is closed or opened again.
 */
#include "platform/CTextFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    m_startsInput = true;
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
    // Stored only after Reset(), which closes whatever descriptor m_fd holds.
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

void CTextFileReader::OpenMemory(std::string_view bytes, bool wholeInput) {
    Reset();
    m_startsInput = wholeInput;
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
    m_buffer.reset();
    m_capacity = 0;
}

bool CTextFileReader::Refill() {
    const size_t unread = m_len - m_pos;
    if (unread == m_capacity) {
        // No room left: the first block, or a line longer than the buffer.
        size_t capacity = 0;
        if (m_capacity == 0) {
            // The extra byte leaves room for the read that finds the end: a 100-byte file without
            // a line end fills 100 of 101 bytes, and the next read gives 0 without a larger
            // buffer.
            capacity = m_sizeHint == 0 ? kFirstBlockForUnknownSize
                                       : static_cast<size_t>(std::min<uint64_t>(
                                             kBlockSize, std::max<uint64_t>(m_sizeHint + 1, 64)));
        } else if (m_capacity >= kMaxLineLength) {
            return false;
        } else {
            capacity = std::min(m_capacity * 2, kMaxLineLength);
        }
        std::unique_ptr<char[]> bigger(new (std::nothrow) char[capacity]);
        if (!bigger) {
            return false;
        }
        if (unread > 0) {
            std::memcpy(bigger.get(), m_data + m_pos, unread);
        }
        m_buffer = std::move(bigger);
        m_capacity = capacity;
    } else if (unread > 0 && m_pos > 0) {
        // The regions may overlap, hence memmove; this also overwrites the line given before.
        std::memmove(m_buffer.get(), m_data + m_pos, unread);
    }
    // Added before m_pos returns to 0, so BytesConsumed() stays the same across a refill.
    m_bytesBefore += m_pos;
    m_data = m_buffer.get();
    m_pos = 0;
    m_len = unread;

    const std::ptrdiff_t n = m_source(m_buffer.get() + m_len, m_capacity - m_len);
    // A source claiming more than it was offered counts as failed, as m_len would pass the end of
    // the buffer.
    if (n < 0 || static_cast<size_t>(n) > m_capacity - m_len) {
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
                // Counts the line end too: "ab\r\n" moves m_pos by 4 and gives "ab".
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
            // No LF follows, so a final CR stays in the text.
            m_pos = m_len;
            line = std::string_view(start, unread);
            return Status::kLine;
        }
        if (!Refill()) {
            m_failed = true;  // the unfinished line is not given
        }
    }
}
