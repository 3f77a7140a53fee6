# The program's version and the version information its executable carries, read at run time
# by the About box. This is the one place they are defined: project() takes its VERSION from
# GRIMLORE_VERSION, and resources/versioninfo builds the executable's information from here.

# File and product version: four numbers.
set(GRIMLORE_VERSION_NUMBERS 2 2 0 0)
# The language and code page of the text fields (US English, Unicode).
set(GRIMLORE_VERSION_LANGUAGE 0x0409)
set(GRIMLORE_VERSION_CODEPAGE 0x04B0)

string(JOIN "." GRIMLORE_VERSION ${GRIMLORE_VERSION_NUMBERS})
string(JOIN ", " _grimlore_version_text ${GRIMLORE_VERSION_NUMBERS})

# The text fields, in this order, as NAME=TEXT.
set(GRIMLORE_VERSION_FIELDS
    "Comments="
    "CompanyName=Tallowick"
    "FileDescription=Grimlore MFC Application"
    "FileVersion=${_grimlore_version_text}"
    "InternalName=Grimlore"
    "LegalCopyright=Copyright (C) 2001 Tallowick. All rights reserved."
    "LegalTrademarks="
    "OriginalFilename=Grimlore.EXE"
    "PrivateBuild="
    "ProductName=Ambervale Monster Guide"
    "ProductVersion=${_grimlore_version_text}"
    "SpecialBuild=")
