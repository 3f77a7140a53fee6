#pragma once

#include <optional>
#include <string>

// The ".original" copies in a data folder: the data files as delivered with the program, which
// Original Dataset puts back.
class COriginalCopies {
  public:
    static constexpr char kSuffix[] = ".original";

    // Brings the copies up to an upgrade: "fauna.csv.original" and "monsters.csv.original" in
    // `dataFolder` each get the contents of the data file of the same name delivered in
    // `programFolder` when their contents differ (dates are not looked at). Only a copy that is
    // a regular file is refreshed: a missing copy stays missing, and a symbolic link or anything
    // else in its place is left as it is, never followed. A delivered file that cannot be read
    // refreshes nothing. The new contents go through CFileOperations::Copy, which writes them
    // beside the copy and renames them into place; a failure is silent and leaves the copy as
    // it was. The data files themselves and their ".last" copies are never touched.
    static void Refresh(const std::string& programFolder, const std::string& dataFolder);

    // Whether the files `delivered` and `copy` hold the same bytes; nothing when either cannot
    // be read or is no regular file. `copy` is not followed when it is a symbolic link (and so
    // cannot be read); `delivered` is.
    static std::optional<bool> SameContents(const std::string& delivered, const std::string& copy);
};
