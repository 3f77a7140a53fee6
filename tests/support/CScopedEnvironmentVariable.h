#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

// Gives an environment variable a value (or removes it, for nothing) while the object lives,
// then puts back what it was before. Scopes over the same variable nest: end them in the
// reverse order of their making.
class CScopedEnvironmentVariable {
  public:
    CScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value)
        : m_name(std::move(name)) {
        if (const char* old = ::getenv(m_name.c_str())) {
            m_old = old;
        }
        Set(value);
    }
    ~CScopedEnvironmentVariable() { Set(m_old); }
    CScopedEnvironmentVariable(const CScopedEnvironmentVariable&) = delete;
    CScopedEnvironmentVariable& operator=(const CScopedEnvironmentVariable&) = delete;

    // Another value for the rest of the scope (nothing removes the variable).
    void Set(const std::optional<std::string>& value) const {
        if (value.has_value()) {
            ::setenv(m_name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }

  private:
    std::string m_name;
    std::optional<std::string> m_old;
};
