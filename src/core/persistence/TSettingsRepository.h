#pragma once

#include "core/persistence/TRepository.h"

#include <QSqlQuery>
#include <QString>
#include <memory>

class TClientMessageItem;
class TClientMessageList;
class TKalvoSettings;

// Tables KalvoSetting (the institution's one settings row) and ClientMessage (the translation table).
class TSettingsRepository : public TRepository {
public:
    explicit TSettingsRepository(TDatabase& database) : TRepository(database) {}

    // The one settings row (KalvoSetting). Created is written by the insert and never read back.
    std::unique_ptr<TKalvoSettings> MapKalvoSettingFromResultset(const QSqlQuery& query);
    // The first row, or null while there is none.
    std::unique_ptr<TKalvoSettings> GetKalvoSetting();
    bool IsKalvoSettingExists();
    // Inserts the row with its identifying codes and workstation identity; the opening stock date stays empty.
    void PutKalvoSetting(const TKalvoSettings& settings);
    // Updates what may change after the first save: dealer code and address, indication, name and opening stock
    // date. County code, partner code and workstation identity keep their stored values.
    void SetKalvoSetting(const TKalvoSettings& settings);

    // Translation table (ClientMessage).
    std::unique_ptr<TClientMessageItem> MapClientMessageFromResultset(const QSqlQuery& query);
    bool IsClientMessageExists(const QString& messageType, const QString& language, const QString& componentText);
    void AddClientMessage(const QString& messageType, const QString& language, const QString& componentText);
    std::unique_ptr<TClientMessageList> LoadClientMessageList();
};
