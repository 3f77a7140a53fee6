#include "data/CParallelCsvReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "data/CCsvTableBuilder.h"
#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "platform/CParallelWork.h"
#include "platform/CTextFileReader.h"

namespace {

using Dialect = CParallelCsvReader::Dialect;

// A file below this size is read line by line: threads would cost more than they save.
constexpr size_t kSmallestParallelFile = size_t{512} << 10;
// Pieces: several a thread, so that threads that get less time on a busy machine do less, but
// none so small that starting it costs much, nor so large that a piece could hold a line that
// the line-by-line reading would refuse as too long.
constexpr size_t kPiecesPerThread = 4;
constexpr size_t kSmallestPiece = size_t{128} << 10;
constexpr size_t kLargestPiece = CTextFileReader::kMaxLineLength / 4;
// The "~" of fauna.csv are counted in blocks of this many bytes (or of a piece, when smaller);
// a cut is looked for, and a file's header read, this many bytes at a time.
constexpr size_t kCountBlock = size_t{128} << 10;
constexpr size_t kCutWindow = size_t{4} << 10;
constexpr size_t kHeaderWindow = size_t{64} << 10;

bool ReadLines(CTextFileReader& reader, Dialect dialect, CRecordTable& table) {
    return dialect == Dialect::kFauna ? CFaunaCsvReader::Read(reader, table)
                                      : CMonstersCsvReader::Read(reader, table);
}

// The line-by-line reading of `bytes`, which come from a file: they are handed over as reading
// the file hands them, block by block.
bool ReadLinesOf(std::string_view bytes, Dialect dialect, CRecordTable& table) {
    size_t given = 0;
    CTextFileReader reader;
    reader.OpenSource(
        [bytes, &given](char* buffer, size_t room) -> std::ptrdiff_t {
            const size_t n = std::min(room, bytes.size() - given);
            if (n > 0) {
                std::memcpy(buffer, bytes.data() + given, n);
            }
            given += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        bytes.size());
    return ReadLines(reader, dialect, table);
}

size_t ThreadsFor(const CParallelCsvReader::Options& options) {
    if (options.work != nullptr) {
        return options.work->Threads();
    }
    return options.threads != 0 ? options.threads : CParallelWork::Processors();
}

// The threads of `options`, or of `own`.
CParallelWork& WorkFor(const CParallelCsvReader::Options& options,
                       std::optional<CParallelWork>& own) {
    return options.work != nullptr ? *options.work : own.emplace(ThreadsFor(options));
}

size_t PieceBytesFor(const CParallelCsvReader::Options& options, size_t bytes, size_t threads) {
    if (options.pieceBytes != 0) {
        return options.pieceBytes;
    }
    return std::clamp(bytes / (threads * kPiecesPerThread) + 1, kSmallestPiece, kLargestPiece);
}

// Whether `bytes` bytes are worth reading in pieces with the threads of `options`.
bool WorthPieces(const CParallelCsvReader::Options& options, size_t bytes) {
    const size_t smallest = options.pieceBytes != 0 ? options.pieceBytes : kSmallestParallelFile;
    return ThreadsFor(options) > 1 && bytes > smallest;
}

// Memory that is kept for the next bytes read into it while it is large enough.
class Buffer {
  public:
    char* Room(size_t bytes) {
        if (m_size < bytes) {
            m_data.reset(new char[bytes]);
            m_size = bytes;
        }
        return m_data.get();
    }

  private:
    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
};

// Buffers that the threads of one reading take in turns, so that a thread reads each piece
// into memory it has just used rather than into fresh pages. They go with the pool.
class BufferPool {
  public:
    class Lease {
      public:
        explicit Lease(BufferPool& pool) : m_pool(pool), m_buffer(pool.Take()) {}
        ~Lease() { m_pool.Give(std::move(m_buffer)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Buffer& operator*() { return *m_buffer; }

      private:
        BufferPool& m_pool;
        std::unique_ptr<Buffer> m_buffer;
    };

  private:
    std::unique_ptr<Buffer> Take() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.empty()) {
            return std::make_unique<Buffer>();
        }
        std::unique_ptr<Buffer> buffer = std::move(m_free.back());
        m_free.pop_back();
        return buffer;
    }
    void Give(std::unique_ptr<Buffer> buffer) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        try {
            m_free.push_back(std::move(buffer));
        } catch (const std::bad_alloc&) {
            // Freed instead.
        }
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Buffer>> m_free;
};

// What is read in pieces: a whole file's contents in memory, or an open regular file, whose
// bytes are read where they are needed, by the thread that needs them, while they are at hand.
class Input {
  public:
    explicit Input(std::string_view bytes) : m_bytes(bytes), m_size(bytes.size()) {}
    Input(int fd, size_t size) : m_fd(fd), m_size(size) {}

    size_t Size() const { return m_size; }
    // Bytes [at, at + n), but none past the end: a view of the memory, or of `buffer` that
    // they are read into. Nothing when the file gives fewer (a read error, or it was cut short).
    std::optional<std::string_view> Read(size_t at, size_t n, Buffer& buffer) const {
        n = std::min(n, m_size - std::min(at, m_size));
        if (m_fd < 0) {
            return m_bytes.substr(std::min(at, m_size), n);
        }
        char* const data = buffer.Room(n);
        for (size_t got = 0; got < n;) {
            const ssize_t r = ::pread(m_fd, data + got, n - got, static_cast<off_t>(at + got));
            if (r < 0 && errno == EINTR) {
                continue;
            }
            if (r <= 0) {
                return std::nullopt;
            }
            got += static_cast<size_t>(r);
        }
        return std::string_view(data, n);
    }
    // Whether the input is still as long as it was: a file that grew or was cut short while
    // it was read may have given bytes of both.
    bool SameSize() const {
        char more = 0;
        return m_fd < 0 || ::pread(m_fd, &more, 1, static_cast<off_t>(m_size)) == 0;
    }

  private:
    std::string_view m_bytes;
    int m_fd = -1;
    size_t m_size = 0;
};

// Whether an odd number of "~" of fauna.csv comes before each block of `blockBytes` bytes, and
// before the end; nothing when the input could not be read.
std::optional<std::vector<unsigned char>> OddTildesBefore(const Input& input, size_t blockBytes,
                                                          CParallelWork& work,
                                                          BufferPool& buffers) {
    const size_t blocks = (input.Size() + blockBytes - 1) / blockBytes;
    std::vector<unsigned char> odd(blocks + 1, 0);
    std::atomic<bool> unread{false};
    work.ForEach(blocks, [&](size_t k) {
        BufferPool::Lease buffer(buffers);
        const std::optional<std::string_view> block =
            input.Read(k * blockBytes, blockBytes, *buffer);
        if (!block) {
            unread.store(true, std::memory_order_relaxed);
            return;
        }
        odd[k + 1] = CCsvTableBuilder::CountByte(*block, '~') & 1;
    });
    if (unread.load(std::memory_order_relaxed)) {
        return std::nullopt;
    }
    for (size_t k = 0; k < blocks; ++k) {
        odd[k + 1] ^= odd[k];
    }
    return odd;
}

// Where the pieces of the rows of `input` from `start` on begin, about every `pieceBytes`
// bytes, each just after a line feed that ends a row; the last entry is the end of the input.
// Nothing when the input could not be read.
std::optional<std::vector<size_t>> FindCuts(const Input& input, size_t start, size_t pieceBytes,
                                            Dialect dialect, CParallelWork& work,
                                            BufferPool& buffers) {
    const size_t n = input.Size();
    const bool fauna = dialect == Dialect::kFauna;
    // fauna.csv: the quotes are even where a block begins as counted (the header, a whole row,
    // holds an even number), or at the start of the rows.
    const size_t blockBytes = std::min(kCountBlock, pieceBytes);
    std::vector<unsigned char> oddBefore;
    if (fauna) {
        std::optional<std::vector<unsigned char>> counted =
            OddTildesBefore(input, blockBytes, work, buffers);
        if (!counted) {
            return std::nullopt;
        }
        oddBefore = std::move(*counted);
    }
    const size_t nominal = n > start ? (n - start - 1) / pieceBytes : 0;
    // Each cut, found on its own: the first line feed from about `start + (i + 1) * pieceBytes`
    // on where the quotes are even; n when there is none.
    std::vector<size_t> found(nominal, n);
    std::atomic<bool> unread{false};
    work.ForEach(nominal, [&](size_t i) {
        size_t from = start + (i + 1) * pieceBytes;
        size_t odd = 0;
        if (fauna) {
            from = from / blockBytes * blockBytes;
            odd = oddBefore[from / blockBytes];
        }
        if (from <= start) {
            from = start;
            odd = 0;
        }
        BufferPool::Lease buffer(buffers);
        while (from < n) {
            const std::optional<std::string_view> window = input.Read(from, kCutWindow, *buffer);
            if (!window) {
                unread.store(true, std::memory_order_relaxed);
                return;
            }
            for (size_t at = 0;;) {
                const void* lineFeed = std::memchr(window->data() + at, '\n', window->size() - at);
                const size_t end =
                    lineFeed == nullptr
                        ? window->size()
                        : static_cast<size_t>(static_cast<const char*>(lineFeed) - window->data());
                if (fauna) {
                    odd =
                        (odd + CCsvTableBuilder::CountByte(window->substr(at, end - at), '~')) & 1;
                }
                if (lineFeed == nullptr) {
                    break;
                }
                at = end + 1;
                if (odd == 0) {
                    found[i] = from + at;
                    return;
                }
            }
            from += window->size();
        }
    });
    if (unread.load(std::memory_order_relaxed)) {
        return std::nullopt;
    }
    // Cuts found from later places are never earlier; one found twice is made once.
    std::vector<size_t> cuts{start};
    for (const size_t cut : found) {
        if (cut > cuts.back() && cut < n) {
            cuts.push_back(cut);
        }
    }
    cuts.push_back(n);
    return cuts;
}

// Reads `input` in pieces; nothing when that cannot promise the line-by-line result, which the
// caller then gives instead.
std::optional<bool> ReadInPieces(const Input& input, Dialect dialect, CRecordTable& table,
                                 CParallelWork& work, size_t pieceBytes,
                                 CParallelCsvReader::PieceWork* pieceWork) {
    // The header line, read as the reader reads it; one that may go on past what was read is
    // left to the line-by-line reading.
    Buffer headBuffer;
    const std::optional<std::string_view> start = input.Read(0, kHeaderWindow, headBuffer);
    if (!start) {
        return std::nullopt;
    }
    CTextFileReader head;
    head.OpenMemory(*start);
    const std::optional<std::vector<std::string>> columns =
        dialect == Dialect::kFauna ? CFaunaCsvReader::ReadColumns(head)
                                   : CMonstersCsvReader::ReadColumns(head);
    const size_t bodyStart = static_cast<size_t>(head.BytesConsumed());
    if (!columns || bodyStart >= start->size()) {
        return std::nullopt;
    }
    BufferPool buffers;
    const std::optional<std::vector<size_t>> found =
        FindCuts(input, bodyStart, pieceBytes, dialect, work, buffers);
    if (!found) {
        return std::nullopt;
    }
    const std::vector<size_t>& cuts = *found;
    const size_t pieces = cuts.size() - 1;
    for (size_t i = 0; i < pieces; ++i) {
        if (cuts[i + 1] - cuts[i] > kLargestPiece) {
            return std::nullopt;  // a line that the line-by-line reading might refuse
        }
    }
    std::vector<CRecordTable> parts(pieces);
    {
        // The blocks of the pieces of the last reading, for these.
        std::vector<CRecordTable> kept = table.TakePartsForRefill();
        for (size_t i = 0; i < std::min(pieces, kept.size()); ++i) {
            parts[i].Swap(kept[i]);
        }
    }
    std::unique_ptr<std::atomic<bool>[]> whole(new std::atomic<bool>[pieces]);
    if (pieceWork != nullptr) {
        pieceWork->Pieces(pieces);
    }
    work.ForEach(pieces, [&](size_t i) {
        whole[i].store(false, std::memory_order_relaxed);
        BufferPool::Lease buffer(buffers);
        const std::optional<std::string_view> bytes =
            input.Read(cuts[i], cuts[i + 1] - cuts[i], *buffer);
        if (!bytes) {
            return;
        }
        CTextFileReader reader;
        reader.OpenMemory(*bytes, false);
        bool read = false;
        try {
            read = dialect == Dialect::kFauna
                       ? CFaunaCsvReader::ReadRows(reader, *columns, parts[i])
                       : CMonstersCsvReader::ReadRows(reader, *columns, parts[i]);
        } catch (const std::bad_alloc&) {
        }
        whole[i].store(read && !parts[i].Full(), std::memory_order_relaxed);
        if (pieceWork != nullptr && whole[i].load(std::memory_order_relaxed)) {
            pieceWork->PieceRead(i, parts[i]);
        }
    });
    for (size_t i = 0; i < pieces; ++i) {
        if (!whole[i].load(std::memory_order_relaxed)) {
            return std::nullopt;
        }
    }
    if (!input.SameSize()) {
        return std::nullopt;
    }
    // The pieces' texts stay where they were read; only their records are moved.
    table.SetColumns(*columns);
    if (!table.Join(parts, &work)) {
        return std::nullopt;
    }
    if (pieceWork != nullptr) {
        pieceWork->PiecesJoined();
    }
    return true;
}

// Reads `input` in pieces when it is worth it and the pieces promise the line-by-line result:
// nothing otherwise.
std::optional<bool> ReadInPiecesIfWorth(const Input& input, Dialect dialect, CRecordTable& table,
                                        const CParallelCsvReader::Options& options) {
    if (!WorthPieces(options, input.Size())) {
        return std::nullopt;
    }
    try {
        std::optional<CParallelWork> own;
        return ReadInPieces(input, dialect, table, WorkFor(options, own),
                            PieceBytesFor(options, input.Size(), ThreadsFor(options)),
                            options.pieceWork);
    } catch (const std::exception&) {
        return std::nullopt;  // out of memory or threads
    }
}

}  // namespace

bool CParallelCsvReader::ReadBytes(std::string_view bytes, Dialect dialect, CRecordTable& table,
                                   const Options& options) {
    if (const std::optional<bool> read =
            ReadInPiecesIfWorth(Input(bytes), dialect, table, options)) {
        return *read;
    }
    return ReadLinesOf(bytes, dialect, table);
}

bool CParallelCsvReader::WorthThreads(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           static_cast<uint64_t>(info.st_size) > kSmallestParallelFile;
}

bool CParallelCsvReader::ReadFile(const std::string& path, Dialect dialect, CRecordTable& table,
                                  const Options& options) {
    CTextFileReader reader;
    if (!reader.Open(path)) {
        table.Clear();
        return false;
    }
    // The pieces read their own bytes of the file; a file that changes size meanwhile, or a
    // read error, leaves it to the line-by-line reading from the start.
    const uint64_t size = reader.SizeHint();
    if (size <= SIZE_MAX / 2) {  // offsets into it fit
        const Input input(reader.Descriptor(), static_cast<size_t>(size));
        if (const std::optional<bool> read = ReadInPiecesIfWorth(input, dialect, table, options)) {
            return *read;
        }
    }
    return ReadLines(reader, dialect, table);
}
