// The error classes of the component layer. Every one carries a message
// meant for the user; the event loop shows it, the start-up prints it.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A component stream that cannot be read: truncated, bad signature, bad value.
class EReadError : public Exception {
  using Exception::Exception;
};
class EClassNotFound : public EReadError {
  using EReadError::EReadError;
};
class EResNotFound : public Exception {
  using Exception::Exception;
};
class EInvalidOperation : public Exception {
  using Exception::Exception;
};
class EOutOfResources : public Exception {
  using Exception::Exception;
};
class EInvalidGraphic : public Exception {
  using Exception::Exception;
};
