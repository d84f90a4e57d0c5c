#pragma once
// Exception family of the runtime layer. Every error a user may read carries
// its message as a QString; the global error handler shows what() of these.
#include <QString>
#include <stdexcept>

namespace rtl {

class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// A text that is not a valid number, date or hexadecimal value.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// Arithmetic that cannot give a result: a value out of range, a division by zero.
class EMathError : public Exception
{
public:
    using Exception::Exception;
};

class EOverflow : public EMathError
{
public:
    EOverflow() : EMathError(QStringLiteral("Floating point overflow")) {}
};

class EZeroDivide : public EMathError
{
public:
    EZeroDivide() : EMathError(QStringLiteral("Floating point division by zero")) {}
};

// The silent abort: stops the running command without a message.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

} // namespace rtl
