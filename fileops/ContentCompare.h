#pragma once
// Whether two files hold the same bytes. Sizes are compared first; the
// bytes are read only for equal sizes, and the reading stops at the first
// difference, so that two files that differ cost little. A comparison of
// bytes proves what a hash match would only make likely. Holes that both
// files have at the same place are equal unread, and the bytes are read in
// pieces of at most 1 MiB, with a stop check asked between them.

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// Asked between the pieces of a comparison: false stops it, and the files
// count as not the same. An empty one never stops it.
using TKeepComparing = std::function<bool()>;

enum class TContentMatch {
    Different, // or not two regular files, or a read failed
    Same,
    Stopped, // the stop check said so before the end was reached
};

// Two files open for reading, compared from their start (their file offsets
// may move). Anything but two regular files of the same size and bytes, or
// a read that fails, is Different.
TContentMatch CompareContent(int fdA, int fdB, const TKeepComparing &keepComparing = {});
// The same as a yes or no: Stopped is no.
bool SameContent(int fdA, int fdB, const TKeepComparing &keepComparing = {});
// The same for two paths, links followed.
bool SameContent(const QString &pathA, const QString &pathB,
                 const TKeepComparing &keepComparing = {});
// The same for Source and the file Name in the folder DirFd; a link there is
// not followed, and so is never the same.
bool SameContentAt(const QString &source, int dirFd, const QString &name,
                   const TKeepComparing &keepComparing = {});

// A hash of the first bytes of a file (64 KiB): files that differ there,
// nearly all files of one size that differ at all, are told apart by one
// short read each. None when the file cannot be read.
std::optional<uint64_t> ContentFingerprint(const QString &path);

// Compares files of the same size among many: each file's fingerprint is
// read once, and only files whose fingerprints are equal are compared
// byte for byte.
class TContentComparer
{
public:
    bool Same(const QString &pathA, const QString &pathB);
    // Asked by every later comparison between its pieces.
    void SetKeepComparing(TKeepComparing keepComparing)
    {
        FKeepComparing = std::move(keepComparing);
    }
    // Whether the last Same said no because the stop check stopped it.
    bool Stopped() const { return FStopped; }

private:
    std::optional<uint64_t> FingerprintOf(const QString &path);
    QHash<QString, std::optional<uint64_t>> FFingerprints;
    TKeepComparing FKeepComparing;
    bool FStopped = false;
};
