#pragma once
// File masks compiled once and tested against many names. A name is given
// with its case folded (TSearchRec::FoldedName), and so is the mask, so a
// test compares characters alike instead of folding both at every step.
// The rules are MatchesMask's: "*" any run, "?" one character; a mask
// ending in ".*" also matches where the name ends, one ending in "."
// matches names without a dot; an empty mask, or one with a path delimiter,
// matches nothing.

#include <QString>
#include <QStringList>
#include <vector>

class TFileMask
{
public:
    explicit TFileMask(const QString &pattern);
    bool Matches(const QString &foldedName) const;

private:
    enum class TKind { Nothing, Everything, Exact, Prefix, Suffix, Glob };
    struct TForm {
        TKind Kind = TKind::Nothing;
        QString Text; // the literal part, or the whole pattern of a glob
    };
    static TForm Classify(const QString &folded);
    static bool FormMatches(const TForm &form, const QString &name);

    TForm FMain;
    TForm FEnd; // the form without its ".*" or ".", tried after the main one
    bool FEndNeedsNoDot = false;
};

// The masks of a filter in their order.
class TMaskList
{
public:
    TMaskList() = default;
    explicit TMaskList(const QStringList &patterns);

    // The index of the first mask FoldedName matches; -1 when none does.
    int FirstMatch(const QString &foldedName) const;
    bool Matches(const QString &foldedName) const { return FirstMatch(foldedName) >= 0; }
    bool IsEmpty() const { return FMasks.empty(); }
    int Count() const { return int(FMasks.size()); }

private:
    std::vector<TFileMask> FMasks;
};
