#pragma once
// The run's selection: target names with their source files, in the order
// the names were first found, which is the order of copying.

#include "engine/FileData.h"

#include <QHash>
#include <QString>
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

    // Appends an entry; a name not yet indexed is indexed at this entry.
    void Append(const QString &name, const TFileData &data);
    // True when an entry's name has the key Key (KeyOf of a name).
    bool Contains(const QString &key) const { return FIndex.contains(key); }
    // The first entry under Key (KeyOf of its name); when there is none, Data is appended under
    // Name and -1 returned. One look-up for both.
    qsizetype FindOrAppend(const QString &name, const QString &key, const TFileData &data);

    TSelectionEntry &operator[](qsizetype i) { return FEntries[size_t(i)]; }
    const TSelectionEntry &operator[](qsizetype i) const { return FEntries[size_t(i)]; }
    qsizetype Count() const { return qsizetype(FEntries.size()); }
    auto begin() const { return FEntries.begin(); }
    auto end() const { return FEntries.end(); }

private:
    std::vector<TSelectionEntry> FEntries;
    QHash<QString, qsizetype> FIndex; // key of a name -> its first entry
};
