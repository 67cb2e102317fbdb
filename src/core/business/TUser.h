#pragma once

#include "core/base/TDateTime.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"

#include <cstdint>

// The rights of a user, bits of TUser::Rights.
enum TUserRight : int32_t {
    RightUserAdmin = 1,
    RightPatientAdmin = 2,
    RightDoctorSealAdmin = 4,
    RightStockHandling = 8,
    RightPrescriptionHandling = 16,
    RightReportCreation = 32,
    RightReports = 64,
    RightMasterData = 128,
};

// Every right; the administrator of a new data folder holds them all.
constexpr int32_t AllRights = RightUserAdmin | RightPatientAdmin | RightDoctorSealAdmin | RightStockHandling |
                              RightPrescriptionHandling | RightReportCreation | RightReports | RightMasterData;

// A user account of table Users.
class TUser : public TBaseIdentifiedBusinessItem {
public:
    // Id undefined, texts empty, dates zero except Created (a new user passes the current moment), not
    // suspended, no rights.
    explicit TUser(TDateTime created = TDateTime());
    TUser(int32_t id, QString name, QString loginName, QString passwordHash, TDateTime passwordExpired,
          TDateTime created, TDateTime lastLoginDate, bool isClosedLogin, int32_t rights);
    TUser(const TUser&) = default;
    TUser& operator=(const TUser&) = default;

    // The password digest is shown as '***': trace lines never carry it.
    QString ToString() const override;
    // True when every bit of the right is set.
    bool HasRight(int32_t right) const { return (Rights & right) == right; }

    QString Name;
    QString LoginName;
    QString PasswordHash;
    TDateTime PasswordExpired;
    TDateTime Created;
    TDateTime LastLoginDate;
    bool IsClosedLogin = false;
    int32_t Rights = 0;
    // The password was given by an administrator: the user must set an own one before working.
    bool MustChangePassword = false;
};
