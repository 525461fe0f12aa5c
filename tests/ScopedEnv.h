/*
 * Changes variables of the process environment and puts their earlier state back on destruction.
 * Both Set and Unset go through Save first, and the destructor writes back what Save stored.
 */
#pragma once
// Sets environment variables for one test and restores them afterwards.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

class ScopedEnv
{
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;
    ~ScopedEnv()
    {
        for (auto it = FSaved.begin(); it != FSaved.end(); ++it)
            it.value() ? qputenv(it.key(), *it.value()) : qunsetenv(it.key());
    }

    void Set(const char *name, const QByteArray &value)
    {
        Save(name);
        qputenv(name, value);
    }
    void Set(const char *name, const QString &value) { Set(name, QFile::encodeName(value)); }
    // Without this overload a string literal could convert to QByteArray or to QString, and the
    // call would be ambiguous.
    void Set(const char *name, const char *value) { Set(name, QByteArray(value)); }
    void Unset(const char *name)
    {
        Save(name);
        qunsetenv(name);
    }
    // The variables that choose the language of the texts, each set to its
    // value or, where that is empty, unset.
    void SetLocale(const char *language, const char *lcAll, const char *lcMessages,
                   const char *lang)
    {
        const std::pair<const char *, const char *> vars[] = {
            {"LANGUAGE", language}, {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
        for (const auto &[name, value] : vars)
            *value ? Set(name, value) : Unset(name);
    }

private:
    void Save(const char *name)
    {
        // A name already stored is left alone, so the value from before the first change comes
        // back. nullopt marks a variable that was unset, as distinct from one set to empty.
        if (!FSaved.contains(name))
            FSaved.insert(name, qEnvironmentVariableIsSet(name)
                                    ? std::optional<QByteArray>(qgetenv(name))
                                    : std::nullopt);
    }

    // Keeps the name pointers themselves, so each must stay valid until the destructor has run.
    QMap<const char *, std::optional<QByteArray>> FSaved;
};
