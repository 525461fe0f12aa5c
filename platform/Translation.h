#pragma once
// The translation service. Every text shown to the user passes through here
// when it is used; a text without translation comes back unchanged.

#include <QString>

// Marks a text for the catalogs where it is defined; it is translated where used.
constexpr const char *N_(const char *text)
{
    return text;
}

namespace gnugettext
{

// A text of the "default" domain.
QString gettext(const char *msgid);

// A resource text: looked up in "default", "classlib" and "units", in this order.
QString LoadResString(const char *msgid);

} // namespace gnugettext
