#pragma once

#include <QString>
#include <exception>

// The one exception base class of the program: every failure carries a Hungarian message
// that can be shown to the user as it stands.
class EKalvoError : public std::exception {
public:
    explicit EKalvoError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // Run-time class name, used by the exception description texts.
    virtual QString ClassName() const { return QStringLiteral("EKalvoError"); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure of the database engine or of a statement.
class EDatabaseError : public EKalvoError {
public:
    using EKalvoError::EKalvoError;
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }
};

// A failure reading or writing a file.
class EFileError : public EKalvoError {
public:
    using EKalvoError::EKalvoError;
    QString ClassName() const override { return QStringLiteral("EFileError"); }
};

// No user matches the given name and password; also a refused login (suspended user, expired password where
// it cannot be changed). The message says which, in Hungarian.
class EAuthenticationError : public EKalvoError {
public:
    using EKalvoError::EKalvoError;
    QString ClassName() const override { return QStringLiteral("AuthenticationErrorException"); }
};
