#pragma once
// The base exception and the run-time's error classes. Every error carries its message text.
#include <cstdint>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// A text that does not convert to the wanted type.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list, or a list operation that cannot be done.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A stream or typed reader that meets something other than what it expects.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A stream that cannot take what is written to it.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// An object used as a class it does not belong to.
class EInvalidCast : public Exception {
public:
    using Exception::Exception;
};

// A date that cannot be encoded.
class EDateError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// Raised by abstract operations: "Not redefined <Class>.<Operation>".
[[noreturn]] void RaiseNotRedefined(const std::string& className, const std::string& operation);

// printf-style formatting for messages such as "List index out of bounds (%d)".
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
