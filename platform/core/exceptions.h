// Exception classes shared by every layer. Handlers catch Exception (or std::exception) and
// show Message; EAbort is the silent abort that the module's exception handler ignores.
#pragma once

#include <QString>

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(const QString &message = QString());
    ~Exception() override;

    const char *what() const noexcept override;
    // Name of the class, for messages and logs ("EDatabaseError").
    virtual QString ClassName() const { return QStringLiteral("Exception"); }

    QString Message;

private:
    mutable std::string what_;
};

// Silent abort: ends the current action without a message.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    QString ClassName() const override { return QStringLiteral("EAbort"); }
};

// Throws EAbort.
[[noreturn]] void Abort();

// A failure reported by the database server (SqlState and the server's whole text) or by the
// data-access layer itself (SqlState empty: unknown field, wrong state ...).
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString &message, const QString &sqlState = QString(),
                            const QString &serverMessage = QString());
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }

    QString SqlState;        // five-character SQLSTATE, "" for errors of the layer
    QString ServerMessage;   // the server's whole report: severity, message, detail, hint, context
    QString Detail;
    QString Hint;
    QString Context;
};

// A text that is not a valid number or date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EConvertError"); }
};
