// A run record as a killed run, a full disk or a hand may leave it: any
// bytes are read line by line without a crash or a hang, every line read
// again at its offset is the same entry, and the tail ends as the lines do.

#include "Fuzz.h"
#include "engine/RunRecord.h"

#include <cstdint>
#include <vector>

namespace
{

bool Same(const TWrittenFile &a, const TWrittenFile &b)
{
    return a.Size == b.Size && a.MTime.Sec == b.MTime.Sec && a.MTime.NSec == b.MTime.NSec &&
           a.Dev == b.Dev && a.Ino == b.Ino;
}

bool Same(const TRecordEntry &a, const TRecordEntry &b)
{
    return a.Kind == b.Kind && a.Source == b.Source && a.Target == b.Target &&
           Same(a.Written, b.Written) && a.Trash.File == b.Trash.File &&
           a.Trash.Info == b.Trash.Info && Same(a.Trashed, b.Trashed) &&
           Same(a.SourceFile, b.SourceFile) && a.FormerMTime.Sec == b.FormerMTime.Sec &&
           a.FormerMTime.NSec == b.FormerMTime.NSec;
}

// A record this small lies in its tail as a whole.
constexpr size_t WholeInTail = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TFuzzFile file(QStringLiteral("0000000001_2026-01-04_14-00-00.000Z.record"));
    file.Write(data, size);
    TRunRecordReader reader;
    if (!reader.Open(file.Path()).isEmpty())
        return 0;
    FuzzCheck(reader.Size() == int64_t(size), "the size is the file's");

    std::vector<TRecordEntry> entries;
    TRecordEntry entry;
    int64_t offset = 0;
    int64_t previous = -1;
    bool malformed = false;
    for (int64_t line = 2; reader.Next(entry, offset, malformed); ++line) {
        FuzzCheck(reader.LineNumber() == line, "the lines are counted");
        FuzzCheck(offset > previous && offset < int64_t(size), "the lines come in their order");
        previous = offset;
        if (malformed)
            continue;
        TRecordEntry again;
        FuzzCheck(reader.ReadAt(offset, again) && Same(again, entry),
                  "a line read again at its offset is the same entry");
        entries.push_back(entry);
    }

    const std::vector<TRecordEntry> tail = reader.Tail();
    FuzzCheck(tail.size() <= entries.size(), "the tail holds no more than the record");
    FuzzCheck(size > WholeInTail || tail.size() == entries.size(), "a small record is its tail");
    for (size_t i = 0; i < tail.size(); ++i)
        FuzzCheck(Same(tail[i], entries[entries.size() - tail.size() + i]),
                  "the tail ends as the record does");
    return 0;
}
