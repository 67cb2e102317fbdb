#include "core/reporting/TReportErrorFile.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>
#include <shapefil.h>

namespace {
constexpr const char* TraceClass = "TReportErrorFile";

// shapelib derives the table's file name from the name it is given (".dbf" or ".DBF" in place of any
// extension) and looks for a ".cpg" companion. We read exactly the file the user chose, whatever its name,
// and always in Windows-1250, so the open hook hands out that one file and no companion. Reading happens on
// one thread at a time (the dialog, the command-line tool), which the static state relies on.
thread_local QByteArray g_tableFile;
thread_local QByteArray g_lastError;

SAFile OpenTableOnly(const char* fileName, const char* access) {
    const QByteArray name(fileName);
    if (name.endsWith(".cpg") || name.endsWith(".CPG"))
        return nullptr;
    return reinterpret_cast<SAFile>(std::fopen(g_tableFile.constData(), access));
}

void KeepError(const char* message) {
    g_lastError = message;
}

int FieldIndex(DBFHandle handle, const char* column, const QString& fileName) {
    const int index = DBFGetFieldIndex(handle, column);
    if (index < 0)
        throw EFileError(QStringLiteral("A(z) %1 állomány nem vényjelentés-hibalista: hiányzik a(z) %2 oszlop.")
                             .arg(fileName, QLatin1String(column)));
    return index;
}

// The text of a field: padded character fields lose their trailing spaces, right-aligned numbers their
// leading ones.
QString FieldText(DBFHandle handle, int record, int field, QStringDecoder& decoder) {
    if (DBFIsAttributeNULL(handle, record, field))
        return QString();
    const char* raw = DBFReadStringAttribute(handle, record, field);
    if (raw == nullptr)
        return QString();
    const QString text = decoder.decode(QByteArray(raw));
    return text.trimmed();
}

struct TDbfCloser {
    void operator()(DBFInfo* handle) const { DBFClose(handle); }
};
} // namespace

std::unique_ptr<TReportErrorList> TReportErrorFile::Read(const QString& fileName) {
    TTraceScope trace(TraceClass, "Read", {fileName});
    const QString cannotOpen = QStringLiteral("A(z) %1 állomány nem nyitható meg dBase táblaként.").arg(fileName);
    if (!QFileInfo(fileName).isFile())
        throw EFileError(cannotOpen);

    g_tableFile = QFile::encodeName(fileName);
    g_lastError.clear();
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = &OpenTableOnly;
    hooks.Error = &KeepError;
    std::unique_ptr<DBFInfo, TDbfCloser> handle(DBFOpenLL(g_tableFile.constData(), "rb", &hooks));
    if (!handle) {
        if (!g_lastError.isEmpty())
            TLogHelper::Error(QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(g_lastError)));
        throw EFileError(cannotOpen);
    }

    const int venyaz = FieldIndex(handle.get(), PrescriptionIdColumn, fileName);
    const int hibakod = FieldIndex(handle.get(), ErrorCodeColumn, fileName);
    const int hibaszoveg = FieldIndex(handle.get(), ErrorTextColumn, fileName);

    QStringDecoder decoder("windows-1250");
    auto list = std::make_unique<TReportErrorList>();
    const int count = DBFGetRecordCount(handle.get());
    for (int record = 0; record < count; ++record) {
        if (DBFIsRecordDeleted(handle.get(), record))
            continue;
        auto item = std::make_unique<TReportErrorItem>(FieldText(handle.get(), record, venyaz, decoder),
                                                       FieldText(handle.get(), record, hibakod, decoder),
                                                       FieldText(handle.get(), record, hibaszoveg, decoder));
        // A record past the end of a cut-off file reads as nothing at all.
        if (!g_lastError.isEmpty())
            throw EFileError(QStringLiteral("A(z) %1 állomány sérült, a(z) %2. rekord nem olvasható.")
                                 .arg(fileName)
                                 .arg(record + 1));
        list->Add(std::move(item));
    }
    return list;
}
