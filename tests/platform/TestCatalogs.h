#pragma once
// Test catalogs compiled by the build and laid out below a temporary catalog folder.

#include "TempTree.h"

#include <QFile>
#include <QString>

// The compiled test catalog NAME (see catalogs/NAME.po).
inline QString TestCatalog(const QString &name)
{
    return QStringLiteral(TEST_CATALOGS "/") + name + QStringLiteral(".mo");
}

// A catalog folder: locale/<code>/LC_MESSAGES/<domain>.mo below a temporary tree.
class CatalogFolder
{
public:
    QString Path() const { return FTree.Path(); }

    void Add(const QString &code, const QString &domain, const QString &catalog)
    {
        AddData(code, domain, TempTree::Read(TestCatalog(catalog)));
    }
    void AddData(const QString &code, const QString &domain, const QByteArray &data)
    {
        FTree.MakeFile(QStringLiteral("locale/%1/LC_MESSAGES/%2.mo").arg(code, domain), data);
    }

private:
    TempTree FTree;
};
