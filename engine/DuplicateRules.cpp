#include "engine/DuplicateRules.h"

#include "engine/RunTexts.h"
#include "engine/ScanNames.h"
#include "platform/StorableNames.h"

TDuplicateVerdict TDuplicateRules::Decide(const TContender &kept, const TContender &added,
                                          const std::function<bool()> &isCopyOfKept) const
{
    switch (FChoice.Policy) {
    case TDuplicatePolicy::dpRetainRecent:
        return added.Newest >= kept.Newest ? TDuplicateVerdict::TakesName
                                           : TDuplicateVerdict::LeftOut;
    case TDuplicatePolicy::dpRetainOldest:
        return added.Newest < kept.Newest ? TDuplicateVerdict::TakesName
                                          : TDuplicateVerdict::LeftOut;
    case TDuplicatePolicy::dpRetainAll:
        break;
    }
    if (FChoice.SkipIdentical && isCopyOfKept())
        return TDuplicateVerdict::CopyOfKept;
    // With names by folder, a file of the source folder itself has no
    // folder of its own to tell: it keeps the plain name.
    if (FChoice.Rename == TRenameMode::rmFolder && added.InSourceFolder && !kept.InSourceFolder)
        return TDuplicateVerdict::TakesPlainName;
    return TDuplicateVerdict::OwnName;
}

QString TDuplicateRules::OwnStem(const QString &stem, const QString &folderPath,
                                 bool inSourceFolder, int32_t &counter,
                                 const std::function<bool(const QString &stem)> &taken) const
{
    if (FChoice.Rename == TRenameMode::rmFolder && !inSourceFolder) {
        QString prefixed = WithFolderName(folderPath, stem);
        // Only the folder's characters need replacing: the stem is followed
        // by the rest of each name, so its end is no end of a name.
        if (FChoice.StorableNames)
            prefixed = StorableName(prefixed + u'_').chopped(1);
        if (!taken(prefixed))
            return prefixed;
    }
    // A real file may hold a name that the counter comes to.
    for (;;)
        if (QString numbered = CounterName(stem, stem.size(), ++counter); !taken(numbered))
            return numbered;
}

QString LeftOutReason(TDuplicatePolicy policy)
{
    return policy == TDuplicatePolicy::dpRetainOldest ? gnugettext::gettext(RunTexts::OlderKept)
                                                      : gnugettext::gettext(RunTexts::NewerKept);
}

QString CounterName(const QString &name, qsizetype stemLength, int number)
{
    return name.left(stemLength) + u'-' + QString::number(number) + name.mid(stemLength);
}
