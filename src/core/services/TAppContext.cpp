/*
 * Keeps the process-wide services in one function-local static struct, which is created on first
 * use. Settings, data access and client message must be set before they are read, or the getter
 * throws. The clock always holds a TClock, and the current user may be null. Whenever a data
 * access is set, or the clock or current user changes, the data access is given the shared clock
 * and the current user id. The settings service is built lazily on the current data access and
 * dropped whenever that data access is replaced or reset.
 */
#include "core/services/TAppContext.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TSettings.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TClientMessage.h"
#include "core/services/TKalvoSettingsService.h"

namespace {
// At process exit the members are destroyed in reverse order of declaration.
struct Services {
    std::unique_ptr<TSettings> settings;
    std::unique_ptr<TDataAccess> dataAccess;
    std::unique_ptr<TClientMessage> clientMessage;
    std::shared_ptr<TClock> clock = std::make_shared<TClock>();
    std::unique_ptr<TUser> currentUser;
    std::unique_ptr<TKalvoSettingsService> kalvoSettingsService;
};

Services& Instance() {
    static Services services;
    return services;
}

// Turns a missing service into an EKalvoError naming it, instead of a null dereference.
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
const TClock& TAppContext::Clock() {
    return *Instance().clock;
}
std::shared_ptr<const TClock> TAppContext::SharedClock() {
    return Instance().clock;
}
const TUser* TAppContext::CurrentUser() {
    return Instance().currentUser.get();
}
TKalvoSettingsService& TAppContext::KalvoSettingsService() {
    Services& s = Instance();
    // The service is built from DataAccess(), so the first call throws when no data access is set.
    if (!s.kalvoSettingsService)
        s.kalvoSettingsService = std::make_unique<TKalvoSettingsService>(DataAccess());
    return *s.kalvoSettingsService;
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
    Services& s = Instance();
    // The cache is dropped before the data access it reads is replaced; assigning a new data
    // access frees the old one.
    s.kalvoSettingsService.reset();
    s.dataAccess = std::move(dataAccess);
    if (s.dataAccess) {
        s.dataAccess->SetClock(s.clock);
        // Id 0 stands for no logged-in user.
        s.dataAccess->SetCurrentUserId(s.currentUser ? s.currentUser->Id : 0);
    }
}
void TAppContext::OpenDataAccess() {
    auto dataAccess = std::make_unique<TDataAccess>(Settings());
    // The connection is opened before the new object is installed, so a failure throws and leaves
    // the previous data access in place.
    dataAccess->Connection();
    SetDataAccess(std::move(dataAccess));
}
void TAppContext::SetClientMessage(std::unique_ptr<TClientMessage> clientMessage) {
    Instance().clientMessage = std::move(clientMessage);
}
void TAppContext::SetClock(std::shared_ptr<TClock> clock) {
    Services& s = Instance();
    // A null clock restores a default TClock, so Clock() always has an object to return.
    s.clock = clock ? std::move(clock) : std::make_shared<TClock>();
    if (s.dataAccess)
        s.dataAccess->SetClock(s.clock);
}
void TAppContext::SetCurrentUser(const TUser* user) {
    Services& s = Instance();
    // A copy is stored, so the caller's user object need not outlive this call.
    s.currentUser = user ? std::make_unique<TUser>(*user) : nullptr;
    if (s.dataAccess)
        s.dataAccess->SetCurrentUserId(user ? user->Id : 0);
}

void TAppContext::Reset() {
    Services& s = Instance();
    // Dependents go first: the settings service before the data access it was built on, and the
    // data access before the settings it was made from.
    s.currentUser.reset();
    s.clientMessage.reset();
    s.kalvoSettingsService.reset();
    s.dataAccess.reset();
    s.settings.reset();
    // A fresh default clock replaces any clock set for testing.
    s.clock = std::make_shared<TClock>();
}
