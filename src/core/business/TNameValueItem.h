#pragma once

#include "core/business/TBaseBusinessItem.h"

// A code-table entry: a text code and its name (counties, nationalities, identity types, transaction types).
class TNameValueItem : public TBaseBusinessItem {
public:
    TNameValueItem() = default;
    TNameValueItem(QString id, QString name) : Id(std::move(id)), Name(std::move(name)) {}

    QString ToString() const override;

    QString Id;
    QString Name;
    // A disabled code stays on the records that carry it but is no longer offered for new ones.
    bool IsActive = true;
};

// County code (MEGYEK).
class TCountryCode : public TNameValueItem {
public:
    using TNameValueItem::TNameValueItem;
};

// Nationality (ORSZAG).
class TNationality : public TNameValueItem {
public:
    using TNameValueItem::TNameValueItem;
};

// Kind of a patient's identity document (IdentityType).
class TIdentityType : public TNameValueItem {
public:
    using TNameValueItem::TNameValueItem;
};

// Transaction type of a prescription (TransactionType).
class TTransactionType : public TNameValueItem {
public:
    using TNameValueItem::TNameValueItem;
};
