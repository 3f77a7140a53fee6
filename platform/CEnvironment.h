#pragma once

#include <optional>
#include <string>

// What the program reads of its environment: variables, the home folder, the per-user base
// folders of the XDG conventions and the temporary folder. Every part of the program that
// reads one of them reads it here, so one rule holds throughout: a HOME, XDG_* or TMPDIR value
// that is not an absolute path is ignored, as if it were not set.
//
// A variable that is set but empty is taken as not set. The folders are given as the
// environment or the password database gives them; only the defaults below are built here.
class CEnvironment {
  public:
    // The value of variable `name`; nothing when it is not set or empty.
    static std::optional<std::string> Value(const char* name);
    // The value of variable `name` when it is an absolute path (it starts with "/"); nothing
    // when it is not set, empty or relative.
    static std::optional<std::string> AbsolutePath(const char* name);

    // The user's home folder: $HOME when it is an absolute path, else the home folder of the
    // user's entry in the password database when that is one; nothing when neither is.
    static std::optional<std::string> HomeFolder();
    // $XDG_CONFIG_HOME when it is an absolute path, else <home>/.config; nothing when neither
    // is known.
    static std::optional<std::string> ConfigHome();
    // $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share; nothing when
    // neither is known.
    static std::optional<std::string> DataHome();

    // The system's temporary folder: $TMPDIR when it is an absolute path, else "/tmp".
    static std::string TemporaryFolder();
    static constexpr const char* kDefaultTemporaryFolder = "/tmp";

  private:
    // $`variable` when it is an absolute path, else `inHome` under the home folder.
    static std::optional<std::string> BaseFolder(const char* variable, const char* inHome);
};
