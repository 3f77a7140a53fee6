#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Reads a text file line by line. LF and CR LF end a line and are not part of it; a lone CR
// stays in the text. A last line without a line end is still given. The end is reported only
// when no character is left, and a read error is reported as such, never as the end.
//
// The bytes come from a file, from memory or from any read function, read in large blocks.
// A line given by ReadLine stays valid until the next call.
class CTextFileReader {
  public:
    enum class Status { kLine, kEnd, kError };

    // Reads up to `size` bytes into `buffer`; gives how many, 0 at the end, or -1 on an error.
    using ReadFunction = std::function<std::ptrdiff_t(char* buffer, size_t size)>;

    // The largest block read at once; a small input gets a buffer of its own size.
    static constexpr size_t kBlockSize = size_t{1} << 20;
    static constexpr size_t kFirstBlockForUnknownSize = size_t{64} << 10;
    // A longer line is treated as a read error: no data file has one, and it bounds the
    // memory a broken or hostile file can take.
    static constexpr size_t kMaxLineLength = size_t{64} << 20;

    CTextFileReader() = default;
    ~CTextFileReader();
    CTextFileReader(const CTextFileReader&) = delete;
    CTextFileReader& operator=(const CTextFileReader&) = delete;

    // Opens a regular file (a symbolic link to one will do). False for a missing or unreadable
    // file, a folder or a device.
    bool Open(const std::string& path);
    // Reads `bytes` in place; they must outlive the reading. `wholeInput` false: the bytes are
    // a later part of a larger input, so that its first line is not the input's first.
    void OpenMemory(std::string_view bytes, bool wholeInput = true);
    // Reads through `source`; `sizeHint` is the expected size in bytes, 0 when unknown.
    void OpenSource(ReadFunction source, uint64_t sizeHint = 0);
    void Close();

    bool IsOpen() const { return m_open; }
    // The size of the input as known at opening (the file's size), 0 when unknown.
    uint64_t SizeHint() const { return m_sizeHint; }
    // Bytes of the input taken by the lines given so far.
    uint64_t BytesConsumed() const { return m_bytesBefore + m_pos; }
    // Whether nothing has been read yet from the very start of the input.
    bool AtInputStart() const { return m_startsInput && BytesConsumed() == 0; }
    // The open file's descriptor, for reading it by other means as well (its position is
    // untouched until the first ReadLine); -1 when reading memory or a source.
    int Descriptor() const { return m_fd; }

    Status ReadLine(std::string_view& line);

  private:
    void Reset();
    // Keeps the unread bytes and reads the next block behind them. False on a read error.
    bool Refill();

    bool m_open = false;
    int m_fd = -1;
    ReadFunction m_source;
    uint64_t m_sizeHint = 0;

    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    const char* m_data = nullptr;  // the bytes at hand: m_buffer, or the memory being read
    size_t m_pos = 0;              // next unread byte of m_data
    size_t m_len = 0;              // bytes at hand
    uint64_t m_bytesBefore = 0;    // input bytes that came before m_data[0]
    bool m_atEnd = false;          // the source has nothing more
    bool m_failed = false;
    bool m_startsInput = true;  // the bytes begin at the start of the input
};
