#pragma once
// Whether two files hold the same bytes. Sizes are compared first; the
// bytes are read only for equal sizes, and the reading stops at the first
// difference, so that two files that differ cost little. A comparison of
// bytes proves what a hash match would only make likely.

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

// Two files open for reading, read from their start. Anything but two
// regular files of the same size and bytes, or a read that fails, is false.
bool SameContent(int fdA, int fdB);
// The same for two paths, links followed.
bool SameContent(const QString &pathA, const QString &pathB);
// The same for Source and the file Name in the folder DirFd; a link there is
// not followed, and so is never the same.
bool SameContentAt(const QString &source, int dirFd, const QString &name);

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

private:
    std::optional<uint64_t> FingerprintOf(const QString &path);
    QHash<QString, std::optional<uint64_t>> FFingerprints;
};
