#pragma once

#include <stdexcept>
#include <string>

// A failed HTTP transfer: the server could not be reached, answered with an error, broke off,
// sent a line too long to hold, or the transfer was asked to stop.
class CInternetException : public std::runtime_error {
  public:
    explicit CInternetException(const std::string& what) : std::runtime_error(what) {}
};
