#pragma once

// Receives the program's arguments one by one. An argument that begins with "-" or "/" is a
// switch and arrives without that first character; any other arrives unchanged.
class CCommandLineInfo {
  public:
    virtual ~CCommandLineInfo() = default;
    virtual void ParseParam(const char* param, bool isSwitch, bool isLast) = 0;
};

// Hands every argument after the program name (argv[0]) to `info`, in order.
void ParseCommandLine(int argc, const char* const* argv, CCommandLineInfo& info);
