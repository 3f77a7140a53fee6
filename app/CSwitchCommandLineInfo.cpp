/*
 * Builds a table of switches from parameters that must arrive in command-line order, since a plain
 * argument is matched with the switch just before it.
 */
#include "app/CSwitchCommandLineInfo.h"

CSwitchCommandLineInfo::CSwitchCommandLineInfo() : m_switches(10) {}

CSwitchCommandLineInfo::~CSwitchCommandLineInfo() = default;

void CSwitchCommandLineInfo::ParseParam(const char* param, bool isSwitch, bool /*isLast*/) {
    if (param == nullptr) {
        return;
    }
    if (isSwitch) {
        m_switches[param] = "TRUE";
        m_lastSwitch = param;
    } else if (!m_lastSwitch.empty()) {
        m_switches[m_lastSwitch] = param;
        // Each switch takes one value: in "-a x y", "a" gets "x" and "y" is dropped.
        m_lastSwitch.clear();
    }
}

bool CSwitchCommandLineInfo::GetSwitch(const char* name, std::string& value) const {
    if (name == nullptr) {
        return false;
    }
    const auto it = m_switches.find(name);
    // When the switch is absent, `value` is left as it was.
    if (it == m_switches.end()) {
        return false;
    }
    value = it->second;
    return true;
}
