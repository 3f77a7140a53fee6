#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

// Sets an environment variable (or removes it, for nothing) while the object lives, and puts
// it back as it was afterwards.
class CScopedEnvironment {
  public:
    CScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = ::getenv(name)) {
            m_old = old;
        }
        Set(value);
    }
    ~CScopedEnvironment() { Set(m_old); }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

    void Set(const std::optional<std::string>& value) const {
        if (value) {
            ::setenv(m_name, value->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};
