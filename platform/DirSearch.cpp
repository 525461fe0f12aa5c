#include "platform/DirSearch.h"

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

bool ContainsDot(const QChar *from, const QChar *end)
{
    return std::find(from, end, u'.') != end;
}

bool SameChar(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// "*" and "?" only; a star is retried one character further at a time, which
// keeps the work at most name length times pattern length.
bool Glob(const QChar *p, const QChar *pEnd, const QChar *n, const QChar *nEnd)
{
    const QChar *starP = nullptr;
    const QChar *starN = nullptr;
    while (n != nEnd) {
        if (p != pEnd && *p == u'*') {
            starP = ++p;
            starN = n;
        } else if (p != pEnd && (*p == u'?' || SameChar(*p, *n))) {
            ++p;
            ++n;
        } else if (starP) {
            p = starP;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p != pEnd && *p == u'*')
        ++p;
    return p == pEnd;
}

} // namespace

bool MatchesMask(const QString &name, const QString &pattern)
{
    if (pattern.isEmpty() || pattern.contains(PathDelim))
        return false;
    if (pattern == u"*" || pattern == u"*.*")
        return true;
    const QChar *p = pattern.constData();
    const QChar *pEnd = p + pattern.size();
    const QChar *n = name.constData();
    const QChar *nEnd = n + name.size();
    if (Glob(p, pEnd, n, nEnd))
        return true;
    // A trailing ".*" also matches where the name ends; a trailing "."
    // stands for the end of a name that has no dot at all.
    if (pattern.endsWith(QStringLiteral(".*")))
        return Glob(p, pEnd - 2, n, nEnd);
    if (pattern.endsWith(u'.'))
        return !ContainsDot(n, nEnd) && Glob(p, pEnd - 1, n, nEnd);
    return false;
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
    FPattern = pattern;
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
    if (!MatchesMask(entry.Name, FPattern))
        return false;
    rec.Name = entry.Name;
    rec.FoldedName = entry.FoldedName;
    rec.Attr = attr;
    rec.Stat = entry.Stat;
    return true;
}
