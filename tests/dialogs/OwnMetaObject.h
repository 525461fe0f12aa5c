#pragma once
// Finds objects of our own classes that lack Q_OBJECT: such an object reports
// the class name of its Qt base, so qobject_cast, findChildren and style
// sheets cannot tell it from that base. Qt's own classes (named Q...) are
// left out, since some of their private helpers have no meta-object.

#include <QObject>
#include <QStringList>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

// The class of an object as the compiler names it; moc names a class of an
// unnamed namespace without that namespace.
inline QString DynamicClassName(const QObject *object)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status), &std::free);
    QString result = QString::fromLatin1(status == 0 ? name.get() : typeid(*object).name());
    return result.remove(QStringLiteral("(anonymous namespace)::"));
}

// "Class (meta-object's class)" for each descendant of Root whose class has
// no meta-object of its own.
inline QStringList WithoutOwnMetaObject(const QObject *root)
{
    QStringList found;
    for (const QObject *object : root->findChildren<QObject *>()) {
        const QString name = DynamicClassName(object);
        const QString meta = QString::fromLatin1(object->metaObject()->className());
        if (!name.startsWith(u'Q') && name != meta)
            found.append(QStringLiteral("%1 (%2)").arg(name, meta));
    }
    return found;
}
