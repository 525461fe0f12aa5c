#pragma once
// The run's selection: target names with their source files, in the order
// the names were first found, which is the order of copying.

#include "engine/FileData.h"

#include <QHashFunctions>
#include <QString>
#include <unordered_map>
#include <vector>

struct TSelectionEntry {
    QString Name; // the target file's name
    TFileData Data;
};

class TSelectionList
{
public:
    // The key under which a name is looked up: names equal case-insensitively share it.
    static QString KeyOf(const QString &name) { return name.toCaseFolded(); }

    // The first entry whose name equals Name case-insensitively, or -1.
    qsizetype IndexOf(const QString &name) const { return IndexOfKey(KeyOf(name)); }
    qsizetype IndexOfKey(const QString &key) const;
    // Appends an entry; a name not yet indexed is indexed at this entry.
    void Append(const QString &name, const TFileData &data) { Append(name, KeyOf(name), data); }
    void Append(const QString &name, const QString &key, const TFileData &data);

    TSelectionEntry &operator[](qsizetype i) { return FEntries[size_t(i)]; }
    const TSelectionEntry &operator[](qsizetype i) const { return FEntries[size_t(i)]; }
    qsizetype Count() const { return qsizetype(FEntries.size()); }
    auto begin() const { return FEntries.begin(); }
    auto end() const { return FEntries.end(); }

private:
    std::vector<TSelectionEntry> FEntries;
    struct KeyHash {
        size_t operator()(const QString &key) const noexcept { return qHash(key); }
    };
    std::unordered_map<QString, qsizetype, KeyHash> FIndex; // key of a name -> its first entry
};
