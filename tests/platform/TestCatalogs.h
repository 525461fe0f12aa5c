#pragma once
// Test catalogs compiled by the build and laid out below a temporary catalog folder.

#include "TempTree.h"
#include "platform/Translation.h"

#include <QDir>
#include <QFile>
#include <QString>

// The compiled test catalog NAME (see catalogs/NAME.po).
inline QString TestCatalog(const QString &name)
{
    return QStringLiteral(TEST_CATALOGS "/") + name + QStringLiteral(".mo");
}

// A catalog folder: locale/<code>/LC_MESSAGES/<domain>.mo below a temporary
// program folder, <tree>/bin, and the installed catalogs beside it as an
// install lays them out.
class CatalogFolder
{
public:
    QString Path() const { return FTree.Path(QStringLiteral("bin")); }

    void Add(const QString &code, const QString &domain, const QString &catalog)
    {
        AddData(code, domain, TempTree::Read(TestCatalog(catalog)));
    }
    void AddData(const QString &code, const QString &domain, const QByteArray &data)
    {
        FTree.MakeFile(QStringLiteral("bin/locale/%1/LC_MESSAGES/%2.mo").arg(code, domain), data);
    }
    // An installed catalog; nullptr for a file that is no catalog.
    void AddInstalled(const QString &code, const QString &domain, const char *catalog)
    {
        const QString file = QStringLiteral("%1/%2/LC_MESSAGES/%3")
                                 .arg(gnugettext::InstalledCatalogFolder(Path()), code,
                                      gnugettext::InstalledCatalogName(domain));
        FTree.MakeFile(QDir(FTree.Path()).relativeFilePath(file),
                       catalog ? TempTree::Read(TestCatalog(QString::fromUtf8(catalog)))
                               : QByteArray("not a message catalog, too short"));
    }

private:
    TempTree FTree;
};
