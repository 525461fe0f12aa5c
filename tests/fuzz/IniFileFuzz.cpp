// The settings file as a user may have edited it or another program left it:
// any bytes are read, every key found is read as text, path, number and
// switch, and what the window writes back at its end (a key, a history
// section erased and written anew) leaves the other keys reading as before.

#include "Fuzz.h"
#include "platform/IniFile.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace
{

const QString WrittenSection = QStringLiteral("Config");
const QString WrittenKey = QStringLiteral("Written");
const QString WrittenValue = QStringLiteral("/home/anna/Photos 2026");
const QString HistorySection = QStringLiteral("Dest");
const QString HistoryKey = QStringLiteral("History0");
constexpr size_t MaxNames = 64;

using TName = std::pair<QString, QString>; // section, key

// The section and key names the input seems to hold, by a rough look at its
// lines (what they are is the reader's to decide), and a few of the program's.
std::vector<TName> NamesIn(const QByteArray &bytes)
{
    std::vector<TName> names = {{WrittenSection, QStringLiteral("Subdirectories")},
                                {QStringLiteral("Source"), QStringLiteral("History0")},
                                {QStringLiteral("Language"), QStringLiteral("LangID")}};
    QString section;
    for (const QByteArray &raw : bytes.split('\n')) {
        if (names.size() >= MaxNames)
            break;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            section = line.mid(1, line.indexOf(u']') - 1).trimmed();
            continue;
        }
        if (const qsizetype equals = line.indexOf(u'='); equals > 0)
            names.emplace_back(section, line.left(equals).trimmed());
    }
    return names;
}

// Everything the reader tells of the names.
QStringList Reading(const TIniFile &ini, const std::vector<TName> &names)
{
    QStringList read;
    for (const auto &[section, key] : names) {
        if (QString::compare(section, WrittenSection, Qt::CaseInsensitive) == 0 ||
            QString::compare(section, HistorySection, Qt::CaseInsensitive) == 0)
            continue;
        read << ini.ReadString(section, key, QStringLiteral("-")) << ini.ReadPath(section, key, {})
             << QString::number(ini.ReadInteger(section, key, -7))
             << QString::number(int(ini.ReadBool(section, key, true)))
             << QString::number(int(ini.SectionExists(section)))
             << ini.ReadSection(section).join(u'\n');
    }
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TFuzzFile file(QStringLiteral("tessary.ini"));
    file.Write(data, size);
    const std::vector<TName> names =
        NamesIn(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    QStringList before;
    {
        TIniFile ini(file.Path());
        FuzzCheck(ini.ReadError() == 0, "a small regular file is read");
        before = Reading(ini, names);
        ini.WriteString(WrittenSection, WrittenKey, WrittenValue);
        ini.EraseSection(HistorySection);
        ini.WriteString(HistorySection, HistoryKey, WrittenValue);
        FuzzCheck(ini.UpdateFile() == 0, "the changes are written");
    }
    const TIniFile after(file.Path());
    FuzzCheck(after.ReadError() == 0, "the written file is read");
    FuzzCheck(after.ReadPath(WrittenSection, WrittenKey, {}) == WrittenValue,
              "the written key reads as written");
    FuzzCheck(after.ReadSection(HistorySection) == QStringList{HistoryKey} &&
                  after.ReadPath(HistorySection, HistoryKey, {}) == WrittenValue,
              "the section written anew holds only its new key");
    FuzzCheck(Reading(after, names) == before, "the other keys read as before the write");
    return 0;
}
