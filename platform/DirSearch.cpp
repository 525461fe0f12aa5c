#include "platform/DirSearch.h"

#include <algorithm>
#include <cerrno>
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

bool Match(const QChar *p, const QChar *pEnd, const QChar *n, const QChar *nEnd)
{
    while (p != pEnd) {
        const auto rest = pEnd - p;
        if (rest == 2 && p[0] == u'.' && p[1] == u'*' && !ContainsDot(n, nEnd))
            return true;
        if (rest == 1 && p[0] == u'.' && n == nEnd)
            return true;
        if (*p == u'*') {
            while (p != pEnd && *p == u'*')
                ++p;
            if (p == pEnd)
                return true;
            for (const QChar *k = n; k <= nEnd; ++k)
                if (Match(p, pEnd, k, nEnd))
                    return true;
            return false;
        }
        if (n == nEnd)
            return false;
        if (*p != u'?' && p->toCaseFolded() != n->toCaseFolded())
            return false;
        ++p;
        ++n;
    }
    return n == nEnd;
}

} // namespace

bool MatchesMask(const QString &name, const QString &pattern)
{
    if (pattern.isEmpty() || pattern.contains(PathDelim))
        return false;
    return Match(pattern.constData(), pattern.constData() + pattern.size(), name.constData(),
                 name.constData() + name.size());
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
        // An entry that vanished since the listing was read is left out.
        if (StatAt(fd, ent->d_name, true, entry.Stat) != 0 || !IsFileOrFolder(entry.Stat))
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
    rec.Attr = attr;
    rec.Stat = entry.Stat;
    return true;
}
