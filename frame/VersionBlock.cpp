// The program's own version block; its texts come from the build settings.

#include "frame/VersionBlock.h"

#define TESSARY_STRING_TABLE "\\StringFileInfo\\040904E4\\"

namespace
{

// "used" keeps it although no code refers to it. The implicit NUL at the end
// is the closing empty path.
// clang-format off
__attribute__((section(TESSARY_VERSION_SECTION), used)) const char VersionBlock[] =
    TESSARY_VERSION_MAGIC "\0"
    "\\VarFileInfo\\Translation\0" "040904E4\0"
    TESSARY_STRING_TABLE "CompanyName\0" TESSARY_COMPANY "\0"
    TESSARY_STRING_TABLE "FileDescription\0" TESSARY_DESCRIPTION "\0"
    TESSARY_STRING_TABLE "FileVersion\0" TESSARY_FILE_VERSION "\0"
    TESSARY_STRING_TABLE "InternalName\0" TESSARY_INTERNAL_NAME "\0"
    TESSARY_STRING_TABLE "LegalCopyright\0" TESSARY_COPYRIGHT "\0"
    TESSARY_STRING_TABLE "ProductName\0" TESSARY_DESCRIPTION "\0"
    TESSARY_STRING_TABLE "ProductVersion\0" TESSARY_PRODUCT_VERSION "\0"
    TESSARY_STRING_TABLE "Comments\0" TESSARY_COMMENTS "\0";
// clang-format on

} // namespace
