#pragma once
// One compiled GNU gettext message catalog (.mo), read without libintl so that
// the language does not depend on the locales installed on the machine.
//
// Both byte orders are read. A file that is missing, truncated or not a
// catalog gives an empty catalog; reading never fails otherwise. Entries with
// a context never match a plain lookup; an entry with plural forms is found
// by its singular text and gives its first form.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class MoCatalog
{
public:
    MoCatalog() = default;

    // The catalog in Data; empty when Data is no valid catalog.
    static MoCatalog FromData(const QByteArray &data);
    // The catalog in a file (a path beginning with ":/" is a Qt resource).
    static MoCatalog FromFile(const QString &path);

    // False when the data held no catalog at all (the header counts as an entry).
    bool IsValid() const { return FValid; }
    // The translation of a text (UTF-8); nothing when the catalog has none.
    std::optional<QString> Find(QByteArrayView msgid) const;
    // The texts the catalog translates (UTF-8, without the header's empty text).
    QList<QByteArray> MessageIds() const { return FEntries.keys(); }
    qsizetype Count() const { return FEntries.size(); }

private:
    bool FValid = false;
    QHash<QByteArray, QString> FEntries;
};
