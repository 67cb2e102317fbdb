#pragma once

#include <QString>

// Root of the business classes. ToString() is how trace lines show an object.
class TExtendedObject {
public:
    virtual ~TExtendedObject() = default;

    // The run-time class name, e.g. "TUser".
    QString ClassName() const;
    virtual QString ToString() const { return ClassName(); }

protected:
    TExtendedObject() = default;
    TExtendedObject(const TExtendedObject&) = default;
    TExtendedObject& operator=(const TExtendedObject&) = default;
};
