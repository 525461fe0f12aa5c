#pragma once
// The layout of the version block the build writes into each program file.
//
// The block fills the ELF section TESSARY_VERSION_SECTION: the text
// TESSARY_VERSION_MAGIC, then pairs of a query path and its value, and an
// empty path at the end; every text is UTF-8 and ends with a NUL. The paths
// are those of a Windows version resource:
//   \VarFileInfo\Translation       the keys of the string tables, blank-separated,
//                                  each language and code page as eight upper-case
//                                  hexadecimal digits (040904E4)
//   \StringFileInfo\<key>\<name>   one text of a string table ("CompanyName", ...)

#define TESSARY_VERSION_SECTION ".tessary_version"
#define TESSARY_VERSION_MAGIC "TessaryVersionBlock1"
