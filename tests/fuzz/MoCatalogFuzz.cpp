// A message catalog as it may lie in a catalog folder: cut short, damaged or
// made by hand. Any bytes give a catalog or none, and every text it
// translates is found again.

#include "Fuzz.h"
#include "platform/MoCatalog.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const MoCatalog catalog =
        MoCatalog::FromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QList<QByteArray> ids = catalog.MessageIds();
    FuzzCheck(ids.size() == catalog.Count(), "the texts are the catalog's entries");
    FuzzCheck(catalog.IsValid() || ids.isEmpty(), "no catalog has no entries");
    for (const QByteArray &id : ids)
        FuzzCheck(catalog.Find(id).has_value(), "every text of the catalog is found");
    return 0;
}
