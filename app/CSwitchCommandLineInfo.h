#pragma once

#include <string>
#include <unordered_map>

#include "app/CCommandLineInfo.h"

// Collects the command-line switches: each switch ("-name" or "/name") is stored with the value
// "TRUE", and a plain argument directly after a switch becomes that switch's value instead.
// Switch names compare exactly (case-sensitive); a switch given again overwrites the earlier one.
class CSwitchCommandLineInfo : public CCommandLineInfo {
  public:
    CSwitchCommandLineInfo();
    ~CSwitchCommandLineInfo() override;

    void ParseParam(const char* param, bool isSwitch, bool isLast) override;

    // True, with the switch's value in `value`, if `name` occurred on the command line.
    bool GetSwitch(const char* name, std::string& value) const;

    std::unordered_map<std::string, std::string> m_switches;
    // The last switch still waiting for a value; empty when none is.
    std::string m_lastSwitch;
};
