#pragma once

#include <QString>
#include <memory>

class TBNOList;
class TDataAccess;

// The disease codes (BNO) the redemption dialog offers.
class TBNOService {
public:
    TBNOService() = delete;

    // The codes valid without end whose code and name contain the filters (either case).
    static std::unique_ptr<TBNOList> GetActualBNOList(TDataAccess& dataAccess, const QString& codeFilter,
                                                      const QString& nameFilter);
    // The codes named in a comma-separated list (blanks ignored), whatever their validity.
    static std::unique_ptr<TBNOList> GetBNOList(TDataAccess& dataAccess, const QString& codeList);
};
