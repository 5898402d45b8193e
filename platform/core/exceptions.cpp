/*
 * Stores exception texts as QString; what() converts into a member, so its pointer stays valid
 * until the next call or the exception's destruction.
 */
#include "exceptions.h"

Exception::Exception(const QString &message) : Message(message) {}

Exception::~Exception() = default;

const char *Exception::what() const noexcept
{
    what_ = Message.toStdString();
    return what_.c_str();
}

void Abort()
{
    throw EAbort();
}

EDatabaseError::EDatabaseError(const QString &message, const QString &sqlState,
                               const QString &serverMessage)
    : Exception(message), SqlState(sqlState),
      ServerMessage(serverMessage.isEmpty() ? message : serverMessage)
{
}
