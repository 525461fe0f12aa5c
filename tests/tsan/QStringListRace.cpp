// A plain data race on a QStringList of ours, which ThreadSanitizer has to
// report under the project's suppressions: one that hid it would hide every
// race on Qt's containers in our own code.
#include <QString>
#include <QStringList>
#include <thread>

int main()
{
    QStringList names;
    std::thread writer([&names] { names.append(QStringLiteral("photo.jpg")); });
    const auto count = names.size(); // neither locked nor after the join: a race
    writer.join();
    return count > 1 ? 1 : 0;
}
