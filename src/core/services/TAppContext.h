#pragma once

#include <memory>

class TSettings;
class TDataAccess;
class TClientMessage;
class TUser;
class TClock;
class TKalvoSettingsService;

// The process-wide services: settings, data access, translation, current user and clock.
// The program sets them up once at start; each test sets up its own. Only the windows, the start-up and the
// command-line tool reach for it: business objects, the data access and the services get what they need
// handed to them. The data access is kept in step with the clock and the current user set here.
class TAppContext {
public:
    TAppContext() = delete;

    static TSettings& Settings();
    static TDataAccess& DataAccess();
    static TClientMessage& ClientMessage();
    static const TClock& Clock();
    static std::shared_ptr<const TClock> SharedClock();
    // The logged-in user; null before the first login.
    static const TUser* CurrentUser();
    // The institution settings cache of the run, on the current data access; made at first use and dropped
    // with the data access it reads.
    static TKalvoSettingsService& KalvoSettingsService();

    static bool HasSettings();
    static bool HasDataAccess();
    static bool HasClientMessage();

    // The context owns what it is given; setting a service frees the one it replaces.
    static void SetSettings(std::unique_ptr<TSettings> settings);
    static void SetDataAccess(std::unique_ptr<TDataAccess> dataAccess);
    // Sets a data access on the settings set here and opens (or creates) its database at once, so that a
    // missing or foreign data folder shows at the start, not at the first query.
    static void OpenDataAccess();
    static void SetClientMessage(std::unique_ptr<TClientMessage> clientMessage);
    static void SetClock(std::shared_ptr<TClock> clock);
    // Stores a copy of the user as the current user (null logs out).
    static void SetCurrentUser(const TUser* user);
    // Frees every service, in the reverse order of their creation.
    static void Reset();
};
