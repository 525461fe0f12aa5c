#include "platform/DirSearch.h"

#include "platform/FileMask.h"
#include "platform/FolderHandle.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace
{

struct DirCloser {
    void operator()(DIR *dir) const { closedir(dir); }
};

} // namespace

bool MatchesMask(const QString &name, const QString &pattern)
{
    return TFileMask(pattern).Matches(name.toCaseFolded());
}

// FIFOs, sockets and devices are not files; a dangling link is.
static bool IsFileOrFolder(const TFileStat &st)
{
    return st.IsDir() || st.IsRegular() || S_ISLNK(st.Mode);
}

int TDirListing::Read(const QString &folder)
{
    FFolder = folder;
    FEntries.clear();
    std::unique_ptr<DIR, DirCloser> dir(opendir(EncodePath(folder).constData()));
    if (!dir)
        return errno;
    const int fd = dirfd(dir.get());
    if (int err = StatAt(fd, "", false, FFolderStat); err != 0)
        return err;
    for (;;) {
        errno = 0;
        const dirent *ent = readdir(dir.get());
        if (!ent)
            break;
        Entry entry;
        // An entry that vanished since the listing was read is left out; one
        // that cannot be examined (a folder that can be listed but not
        // entered) makes the folder unreadable, as a folder that cannot be
        // opened: leaving it out would look as if it did not exist.
        if (const int err = StatAt(fd, ent->d_name, true, entry.Stat); err != 0) {
            if (err == ENOENT)
                continue;
            FEntries.clear();
            return err;
        }
        if (!IsFileOrFolder(entry.Stat))
            continue;
        entry.Name = DecodePath(QByteArray(ent->d_name));
        entry.FoldedName = entry.Name.toCaseFolded();
        FEntries.push_back(std::move(entry));
    }
    if (errno != 0)
        return errno;
    std::sort(FEntries.begin(), FEntries.end(), [](const Entry &a, const Entry &b) {
        if (const int c = a.FoldedName.compare(b.FoldedName); c != 0)
            return c < 0;
        return a.Name < b.Name;
    });
    return 0;
}

int ReadFolderNames(const QString &folder, QStringList &names)
{
    names.clear();
    TFolderHandle handle;
    if (const int err = handle.Open(folder); err != 0)
        return err;
    return handle.ReadNames(names);
}

bool TDirSearch::FindFirst(const QString &pattern, uint32_t attrMask, TSearchRec &rec)
{
    FMask = TFileMask(pattern);
    FAttrMask = attrMask;
    FPos = 0;
    return FindNext(rec);
}

bool TDirSearch::FindNext(TSearchRec &rec)
{
    while (FPos < FListing.FEntries.size()) {
        const auto &entry = FListing.FEntries[FPos++];
        if (Accept(entry, rec))
            return true;
    }
    return false;
}

bool TDirSearch::Accept(const TDirListing::Entry &entry, TSearchRec &rec) const
{
    const uint32_t attr = AttributesOf(entry.Name, entry.Stat);
    // Hidden, system and folder entries only where the mask asks for them.
    if (attr & (faHidden | faSysFile | faDirectory) & ~FAttrMask)
        return false;
    if (!FMask.Matches(entry.FoldedName))
        return false;
    rec.Name = entry.Name;
    rec.FoldedName = entry.FoldedName;
    rec.Attr = attr;
    rec.Stat = entry.Stat;
    return true;
}
