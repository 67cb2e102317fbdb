#pragma once

#include "core/business/TNameValueItemList.h"

#include <QString>
#include <memory>

class TCodeTable;
class TDataAccess;

// The administrator's maintenance of the code tables: the insurer's transaction types and the other codes are
// added as they are published and disabled when withdrawn, never deleted, so stored records keep theirs. Refusals
// raise EKalvoError with a Hungarian message; nothing is changed then.
class TCodeTableService {
public:
    TCodeTableService() = delete;

    // The table named (letter case ignored); an unknown name raises EKalvoError naming the known ones.
    static const TCodeTable& Table(const QString& tableName);
    // Every code of the table ordered by code, disabled ones too.
    static std::unique_ptr<TNameValueItemList> List(TDataAccess& dataAccess, const TCodeTable& table);
    // A new active code: letters and digits, at most the table's code length; a name of at most 100 characters;
    // the code must not be stored yet (a disabled one is enabled again, not added anew). Both are trimmed.
    static void Add(TDataAccess& dataAccess, const TCodeTable& table, const QString& code, const QString& name);
    // Disables or enables a stored code; the codes the program itself relies on cannot be disabled.
    static void SetActive(TDataAccess& dataAccess, const TCodeTable& table, const QString& code, bool active);

    // The code tables the patient and prescription windows choose from, in the store's order; every code,
    // disabled ones with IsActive false.
    static std::unique_ptr<TTransactionTypeList> GetTransactionTypeList(TDataAccess& dataAccess);
    static std::unique_ptr<TIdentityTypeList> GetIdentityTypeList(TDataAccess& dataAccess);
    static std::unique_ptr<TNationalityList> GetNationalityList(TDataAccess& dataAccess);
};
