#include "data/CParallelCsvReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "data/CCsvTableBuilder.h"
#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "platform/CHugePages.h"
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
// The file is copied in stretches of at least this many bytes.
constexpr size_t kSmallestCopy = size_t{1} << 20;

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

// Where the pieces of the rows in `bytes` from `start` on begin, about every `pieceBytes`
// bytes, each just after a line feed that ends a row; the last entry is the end of the bytes.
std::vector<size_t> FindCuts(std::string_view bytes, size_t start, size_t pieceBytes,
                             Dialect dialect, CParallelWork& work) {
    const size_t n = bytes.size();
    const size_t stretches = (n - start + pieceBytes - 1) / pieceBytes;
    // fauna.csv: whether an odd number of "~" comes before each stretch.
    std::vector<unsigned char> oddBefore;
    if (dialect == Dialect::kFauna) {
        std::vector<size_t> tildes(stretches);
        work.ForEach(stretches, [&](size_t i) {
            const size_t from = start + i * pieceBytes;
            tildes[i] = CCsvTableBuilder::CountByte(
                bytes.substr(from, std::min(pieceBytes, n - from)), '~');
        });
        oddBefore.resize(stretches);
        size_t odd = 0;
        for (size_t i = 0; i < stretches; ++i) {
            oddBefore[i] = static_cast<unsigned char>(odd);
            odd = (odd + tildes[i]) & 1;
        }
    }
    std::vector<size_t> cuts{start};
    for (size_t i = 1; i < stretches; ++i) {
        size_t from = start + i * pieceBytes;
        // The quotes are even at the last cut; at `from` as counted.
        size_t odd = 0;
        if (from <= cuts.back()) {
            from = cuts.back();
        } else if (dialect == Dialect::kFauna) {
            odd = oddBefore[i];
        }
        size_t cut = n;
        while (from < n) {
            const void* found = std::memchr(bytes.data() + from, '\n', n - from);
            if (found == nullptr) {
                break;
            }
            const size_t lineEnd =
                static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
            if (dialect == Dialect::kFauna) {
                odd = (odd + CCsvTableBuilder::CountByte(bytes.substr(from, lineEnd - from), '~')) &
                      1;
            }
            from = lineEnd + 1;
            if (odd == 0) {
                cut = from;
                break;
            }
        }
        if (cut >= n) {
            break;
        }
        if (cut > cuts.back()) {
            cuts.push_back(cut);
        }
    }
    cuts.push_back(n);
    return cuts;
}

// Reads `bytes` in pieces; nothing when that cannot promise the line-by-line result. `copy`,
// when given, holds the bytes and is freed once the pieces have been read, when the reading
// will not need them again.
std::optional<bool> ReadInPieces(std::string_view bytes, Dialect dialect, CRecordTable& table,
                                 CParallelWork& work, size_t pieceBytes,
                                 std::unique_ptr<char[]>* copy) {
    // The header line, read as the reader reads it.
    CTextFileReader head;
    head.OpenMemory(bytes);
    const std::optional<std::vector<std::string>> columns =
        dialect == Dialect::kFauna ? CFaunaCsvReader::ReadColumns(head)
                                   : CMonstersCsvReader::ReadColumns(head);
    const size_t bodyStart = static_cast<size_t>(head.BytesConsumed());
    if (!columns || bodyStart > kLargestPiece || bodyStart >= bytes.size()) {
        return std::nullopt;
    }
    const std::vector<size_t> cuts = FindCuts(bytes, bodyStart, pieceBytes, dialect, work);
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
    work.ForEach(pieces, [&](size_t i) {
        CTextFileReader reader;
        reader.OpenMemory(bytes.substr(cuts[i], cuts[i + 1] - cuts[i]), false);
        bool read = false;
        try {
            read = dialect == Dialect::kFauna
                       ? CFaunaCsvReader::ReadRows(reader, *columns, parts[i])
                       : CMonstersCsvReader::ReadRows(reader, *columns, parts[i]);
        } catch (const std::bad_alloc&) {
        }
        whole[i].store(read && !parts[i].Full(), std::memory_order_relaxed);
    });
    for (size_t i = 0; i < pieces; ++i) {
        if (!whole[i].load(std::memory_order_relaxed)) {
            return std::nullopt;
        }
    }
    // The pieces' texts stay where they were read; only their records are moved, which takes
    // less than handing the moving to other threads.
    table.SetColumns(*columns);
    if (!table.Join(parts)) {
        return std::nullopt;
    }
    if (copy != nullptr) {
        copy->reset();
    }
    return true;
}

}  // namespace

bool CParallelCsvReader::ReadBytes(std::string_view bytes, Dialect dialect, CRecordTable& table,
                                   const Options& options) {
    return ReadBytesOwned(bytes, nullptr, dialect, table, options);
}

bool CParallelCsvReader::ReadBytesOwned(std::string_view bytes, std::unique_ptr<char[]>* copy,
                                        Dialect dialect, CRecordTable& table,
                                        const Options& options) {
    const size_t threads = ThreadsFor(options);
    const size_t pieceBytes = PieceBytesFor(options, bytes.size(), threads);
    const size_t smallest = options.pieceBytes != 0 ? pieceBytes : kSmallestParallelFile;
    if (threads > 1 && bytes.size() > smallest) {
        try {
            std::optional<CParallelWork> own;
            if (const std::optional<bool> read =
                    ReadInPieces(bytes, dialect, table, WorkFor(options, own), pieceBytes, copy)) {
                return *read;
            }
        } catch (const std::exception&) {
            // Out of memory or threads: read line by line instead.
        }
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
    const size_t threads = ThreadsFor(options);
    const uint64_t size = reader.SizeHint();
    const size_t smallest = options.pieceBytes != 0 ? options.pieceBytes : kSmallestParallelFile;
    if (threads <= 1 || size <= smallest || size > SIZE_MAX / 2) {
        return ReadLines(reader, dialect, table);
    }
    // A copy, read by several threads at once; a file that grows or shrinks meanwhile, or a
    // read error, leaves it to the line-by-line reading from the start.
    const size_t bytes = static_cast<size_t>(size);
    std::unique_ptr<char[]> copy(new (std::nothrow) char[bytes]);
    if (!copy) {
        return ReadLines(reader, dialect, table);
    }
    CHugePages::Prefer(copy.get(), bytes);
    const int fd = reader.Descriptor();
    const size_t stretch = std::max(kSmallestCopy, bytes / threads + 1);
    const size_t stretches = (bytes + stretch - 1) / stretch;
    std::atomic<bool> changed{false};
    auto copyStretch = [&](size_t i) {
        size_t at = i * stretch;
        const size_t end = std::min(bytes, at + stretch);
        while (at < end) {
            const ssize_t n = ::pread(fd, copy.get() + at, end - at, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                changed.store(true, std::memory_order_relaxed);
                return;
            }
            at += static_cast<size_t>(n);
        }
    };
    std::optional<CParallelWork> own;
    CParallelWork& work = WorkFor(options, own);
    try {
        work.ForEach(stretches, copyStretch);
    } catch (const std::exception&) {
        changed = true;
    }
    char more = 0;
    if (changed || ::pread(fd, &more, 1, static_cast<off_t>(bytes)) != 0) {
        return ReadLines(reader, dialect, table);
    }
    CParallelCsvReader::Options sameWork = options;
    sameWork.work = &work;
    return ReadBytesOwned(std::string_view(copy.get(), bytes), &copy, dialect, table, sameWork);
}
