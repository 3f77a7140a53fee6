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
// The file is copied in stretches of at least this many bytes, a block at a time.
constexpr size_t kSmallestCopy = size_t{1} << 20;
constexpr size_t kCopyBlock = size_t{128} << 10;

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

// The "~" of fauna.csv counted block by block, so that FindCuts knows whether a line feed lies
// inside quotes.
struct TildeCounts {
    size_t blockBytes = 0;
    std::vector<uint32_t> perBlock;  // in [k * blockBytes, (k + 1) * blockBytes)
};

TildeCounts CountTildes(std::string_view bytes, size_t blockBytes, CParallelWork& work) {
    TildeCounts counts{blockBytes,
                       std::vector<uint32_t>((bytes.size() + blockBytes - 1) / blockBytes)};
    work.ForEach(counts.perBlock.size(), [&](size_t k) {
        counts.perBlock[k] = static_cast<uint32_t>(
            CCsvTableBuilder::CountByte(bytes.substr(k * blockBytes, blockBytes), '~'));
    });
    return counts;
}

// Where the pieces of the rows in `bytes` from `start` on begin, about every `pieceBytes`
// bytes, each just after a line feed that ends a row; the last entry is the end of the bytes.
// `counts`, when given, holds the "~" of fauna.csv in blocks of at most `pieceBytes` bytes.
std::vector<size_t> FindCuts(std::string_view bytes, size_t start, size_t pieceBytes,
                             Dialect dialect, const TildeCounts* counts, CParallelWork& work) {
    const size_t n = bytes.size();
    const bool fauna = dialect == Dialect::kFauna;
    TildeCounts counted;
    if (fauna && counts == nullptr) {
        counted = CountTildes(bytes, pieceBytes, work);
        counts = &counted;
    }
    // fauna.csv: whether an odd number of "~" comes before block `block` (the header, a whole
    // row, holds an even number).
    size_t oddBeforeBlock = 0;
    size_t block = 0;
    std::vector<size_t> cuts{start};
    for (size_t nominal = start + pieceBytes; nominal < n; nominal += pieceBytes) {
        size_t from = nominal;
        // The quotes are even at the last cut; at `from` (a block's start) as counted.
        size_t odd = 0;
        if (fauna) {
            const size_t at = from / counts->blockBytes;
            for (; block < at; ++block) {
                oddBeforeBlock ^= counts->perBlock[block] & 1;
            }
            from = at * counts->blockBytes;
            odd = oddBeforeBlock;
        }
        if (from <= cuts.back()) {
            from = cuts.back();
            odd = 0;
        }
        size_t cut = n;
        while (from < n) {
            const void* found = std::memchr(bytes.data() + from, '\n', n - from);
            if (found == nullptr) {
                break;
            }
            const size_t lineEnd =
                static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
            if (fauna) {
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
                                 std::unique_ptr<char[]>* copy, const TildeCounts* counts,
                                 CParallelCsvReader::PieceWork* pieceWork) {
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
    const std::vector<size_t> cuts = FindCuts(bytes, bodyStart, pieceBytes, dialect, counts, work);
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
        if (pieceWork != nullptr && whole[i].load(std::memory_order_relaxed)) {
            pieceWork->PieceRead(i, parts[i]);
        }
    });
    for (size_t i = 0; i < pieces; ++i) {
        if (!whole[i].load(std::memory_order_relaxed)) {
            return std::nullopt;
        }
    }
    // The pieces' texts stay where they were read; only their records are moved.
    table.SetColumns(*columns);
    if (!table.Join(parts, &work)) {
        return std::nullopt;
    }
    if (pieceWork != nullptr) {
        pieceWork->PiecesJoined();
    }
    if (copy != nullptr) {
        copy->reset();
    }
    return true;
}

// ReadBytes of the bytes that `copy` holds, freeing them as soon as the reading needs them no
// more, when given; `counts`, when given, are the "~" of the bytes (for fauna.csv) in blocks
// of at most PieceBytesFor bytes.
bool ReadBytesIn(std::string_view bytes, std::unique_ptr<char[]>* copy, const TildeCounts* counts,
                 Dialect dialect, CRecordTable& table, const CParallelCsvReader::Options& options) {
    const size_t threads = ThreadsFor(options);
    const size_t pieceBytes = PieceBytesFor(options, bytes.size(), threads);
    const size_t smallest = options.pieceBytes != 0 ? pieceBytes : kSmallestParallelFile;
    if (threads > 1 && bytes.size() > smallest) {
        try {
            std::optional<CParallelWork> own;
            if (const std::optional<bool> read =
                    ReadInPieces(bytes, dialect, table, WorkFor(options, own), pieceBytes, copy,
                                 counts, options.pieceWork)) {
                return *read;
            }
        } catch (const std::exception&) {
            // Out of memory or threads: read line by line instead.
        }
    }
    return ReadLinesOf(bytes, dialect, table);
}

}  // namespace

bool CParallelCsvReader::ReadBytes(std::string_view bytes, Dialect dialect, CRecordTable& table,
                                   const Options& options) {
    return ReadBytesIn(bytes, nullptr, nullptr, dialect, table, options);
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
    // Copied a block at a time, whose "~" are counted at once for fauna.csv while the block is
    // at hand (when the blocks are no longer than the pieces, as FindCuts needs them).
    const bool countTildes =
        dialect == Dialect::kFauna && PieceBytesFor(options, bytes, threads) >= kCopyBlock;
    TildeCounts counts{kCopyBlock, {}};
    if (countTildes) {
        counts.perBlock.resize((bytes + kCopyBlock - 1) / kCopyBlock);
    }
    const size_t blocksPerStretch = std::max(kSmallestCopy, bytes / threads + 1) / kCopyBlock + 1;
    const size_t stretch = blocksPerStretch * kCopyBlock;
    const size_t stretches = (bytes + stretch - 1) / stretch;
    std::atomic<bool> changed{false};
    auto copyBlock = [&](size_t at, size_t end) {
        const size_t from = at;
        while (at < end) {
            const ssize_t n = ::pread(fd, copy.get() + at, end - at, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            at += static_cast<size_t>(n);
        }
        if (countTildes) {
            counts.perBlock[from / kCopyBlock] = static_cast<uint32_t>(
                CCsvTableBuilder::CountByte(std::string_view(copy.get() + from, end - from), '~'));
        }
        return true;
    };
    auto copyStretch = [&](size_t i) {
        const size_t end = std::min(bytes, (i + 1) * stretch);
        for (size_t at = i * stretch; at < end; at += kCopyBlock) {
            if (!copyBlock(at, std::min(end, at + kCopyBlock))) {
                changed.store(true, std::memory_order_relaxed);
                return;
            }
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
    return ReadBytesIn(std::string_view(copy.get(), bytes), &copy, countTildes ? &counts : nullptr,
                       dialect, table, sameWork);
}
