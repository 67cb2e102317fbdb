/*
 * Collects the doctor seal dialog's messages for a blank name and for a blank or non-digit seal
 * number, checking the number after trimming.
 */
#include "core/masterdata/TDoctorSealValidator.h"

#include "core/base/TUiUtils.h"

QStringList TDoctorSealValidator::FieldMessages(const QString& name, const QString& sealNumber) {
    QStringList messages;
    if (name.trimmed().isEmpty())
        messages << QString::fromUtf8(MsgNoName);
    const QString trimmedNumber = sealNumber.trimmed();
    if (trimmedNumber.isEmpty())
        messages << QString::fromUtf8(MsgNoSealNumber);
    else if (!IsDigitText(trimmedNumber))
        messages << QString::fromUtf8(MsgBadSealNumber);
    return messages;
}
