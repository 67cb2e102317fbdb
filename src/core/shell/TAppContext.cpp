/*
 * Keeps one process-wide set of services in a function-local static and hands them out through
 * static getters. Settings, data access and client messaging must be installed with their setters
 * before use, since their getters raise EKalvoError while they are unset; the Has methods let
 * callers check first. The clock is never empty: it starts as a default TClock, and a null clock
 * or Reset brings the default back. The current user is held as a copy, and Reset empties
 * everything else.
 */
#include "TAppContext.h"

#include "EKalvoError.h"
#include "TClientMessage.h"
#include "TClock.h"
#include "TSettings.h"
#include "TUser.h"
#include "persistence/TDataAccess.h"

namespace {
// The slots are owned here, so replacing or resetting one destroys the object it held.
struct Services {
    std::unique_ptr<TSettings> settings;
    std::unique_ptr<TDataAccess> dataAccess;
    std::unique_ptr<TClientMessage> clientMessage;
    std::unique_ptr<TClock> clock = std::make_unique<TClock>();
    std::unique_ptr<TUser> currentUser;
};

// A function-local static is built on the first call, so the services exist before any getter or
// setter touches them.
Services& Instance() {
    static Services services;
    return services;
}

// Turns an unset slot into an EKalvoError naming the service, instead of a null dereference.
template <class T> T& Require(const std::unique_ptr<T>& service, const char* name) {
    if (!service)
        throw EKalvoError(QStringLiteral("A(z) %1 szolgáltatás nincs inicializálva!").arg(QLatin1String(name)));
    return *service;
}
} // namespace

TSettings& TAppContext::Settings() {
    return Require(Instance().settings, "TSettings");
}
TDataAccess& TAppContext::DataAccess() {
    return Require(Instance().dataAccess, "TDataAccess");
}
TClientMessage& TAppContext::ClientMessage() {
    return Require(Instance().clientMessage, "TClientMessage");
}
// No Require here: the clock slot is filled at construction, by SetClock and by Reset.
const TClock& TAppContext::Clock() {
    return *Instance().clock;
}
// Null when no user is set; the pointer stays valid only until the next SetCurrentUser or Reset.
const TUser* TAppContext::CurrentUser() {
    return Instance().currentUser.get();
}

bool TAppContext::HasSettings() {
    return Instance().settings != nullptr;
}
bool TAppContext::HasDataAccess() {
    return Instance().dataAccess != nullptr;
}
bool TAppContext::HasClientMessage() {
    return Instance().clientMessage != nullptr;
}

void TAppContext::SetSettings(std::unique_ptr<TSettings> settings) {
    Instance().settings = std::move(settings);
}
void TAppContext::SetDataAccess(std::unique_ptr<TDataAccess> dataAccess) {
    Instance().dataAccess = std::move(dataAccess);
}
void TAppContext::SetClientMessage(std::unique_ptr<TClientMessage> clientMessage) {
    Instance().clientMessage = std::move(clientMessage);
}
void TAppContext::SetClock(std::unique_ptr<TClock> clock) {
    // Passing null restores a default TClock, which keeps Clock() dereferencing safely.
    Instance().clock = clock ? std::move(clock) : std::make_unique<TClock>();
}
void TAppContext::SetCurrentUser(const TUser* user) {
    // Stores a copy, so the caller's object need not outlive the context; null clears the user.
    Instance().currentUser = user ? std::make_unique<TUser>(*user) : nullptr;
}

void TAppContext::Reset() {
    Services& s = Instance();
    s.currentUser.reset();
    s.clientMessage.reset();
    s.dataAccess.reset();
    s.settings.reset();
    s.clock = std::make_unique<TClock>();
}
