/*
 * Compiles each wildcard mask into the cheapest test that decides it, and runs a general glob only
 * where no plain comparison will do. The constructor folds the mask's case and classifies it into
 * a main form, plus a second form for masks ending in ".*" or "."; matching tries the main form
 * first. Names must arrive already folded, since nothing here folds them. A mask list asks its
 * masks in order and stops at the first that matches.
 */
#include "platform/FileMask.h"

#include "platform/FileSystem.h"

#include <algorithm>

namespace
{
// "*" and "?" only; a star is retried one character further at a time, which
// keeps the work at most name length times pattern length.
bool Glob(const QChar *p, const QChar *pEnd, const QChar *n, const QChar *nEnd)
{
    const QChar *starP = nullptr;
    const QChar *starN = nullptr;
    while (n != nEnd) {
        // The star is tested before the literal comparison, or a "*" in the name would use it up
        // as an ordinary character.
        if (p != pEnd && *p == u'*') {
            starP = ++p;
            starN = n;
        } else if (p != pEnd && (*p == u'?' || *p == *n)) {
            ++p;
            ++n;
        } else if (starP) {
            // On a mismatch the last star takes one more character. With "a*bc" and "abbc", the
            // first "b" matches but "c" fails on the second "b"; the star then takes the first
            // "b", and "bc" matches the rest.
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

TFileMask::TFileMask(const QString &pattern)
{
    // Both forms stay Nothing, so Matches returns false for every name.
    if (pattern.isEmpty() || pattern.contains(PathDelim))
        return;
    const QString folded = pattern.toCaseFolded();
    if (folded == u"*.*") {
        FMain.Kind = TKind::Everything;
        return;
    }
    FMain = Classify(folded);
    // "readme.*" becomes the prefix "readme." and, as second form, exactly "readme". "*." becomes
    // the suffix "." and, for names without a dot, Everything.
    if (folded.endsWith(QStringLiteral(".*"))) {
        FEnd = Classify(folded.chopped(2));
    } else if (folded.endsWith(u'.')) {
        FEnd = Classify(folded.chopped(1));
        FEndNeedsNoDot = true;
    }
}

TFileMask::TForm TFileMask::Classify(const QString &folded)
{
    const auto stars = folded.count(u'*');
    if (folded.contains(u'?') || stars > 1) {
        if (stars == folded.size())
            return {TKind::Everything, {}};
        return {TKind::Glob, folded};
    }
    if (stars == 0)
        return {TKind::Exact, folded};
    if (folded.size() == 1)
        return {TKind::Everything, {}};
    if (folded.startsWith(u'*'))
        return {TKind::Suffix, folded.mid(1)};
    if (folded.endsWith(u'*'))
        return {TKind::Prefix, folded.chopped(1)};
    // A star in the middle needs the glob: separate prefix and suffix tests could overlap, and
    // "ab*ba" would then match "aba".
    return {TKind::Glob, folded};
}

bool TFileMask::FormMatches(const TForm &form, const QString &name)
{
    switch (form.Kind) {
    case TKind::Nothing:
        return false;
    case TKind::Everything:
        return true;
    case TKind::Exact:
        return name == form.Text;
    case TKind::Prefix:
        return name.startsWith(form.Text);
    case TKind::Suffix:
        return name.endsWith(form.Text);
    case TKind::Glob:
        break;
    }
    const QChar *p = form.Text.constData();
    const QChar *n = name.constData();
    return Glob(p, p + form.Text.size(), n, n + name.size());
}

bool TFileMask::Matches(const QString &foldedName) const
{
    if (FormMatches(FMain, foldedName))
        return true;
    if (FEnd.Kind == TKind::Nothing || (FEndNeedsNoDot && foldedName.contains(u'.')))
        return false;
    return FormMatches(FEnd, foldedName);
}

TMaskList::TMaskList(const QStringList &patterns)
{
    FMasks.reserve(size_t(patterns.size()));
    for (const QString &pattern : patterns)
        FMasks.emplace_back(pattern);
}

int TMaskList::FirstMatch(const QString &foldedName) const
{
    const auto found = std::find_if(FMasks.begin(), FMasks.end(), [&](const TFileMask &mask) {
        return mask.Matches(foldedName);
    });
    return found == FMasks.end() ? -1 : int(found - FMasks.begin());
}
