/*
 * Reads and writes patients and doctor seals through the TRepository helpers. Each method builds a
 * TSqlStatement with named parameters, binds its values, and hands it to ReadOne, ReadList,
 * HasRows or Write together with the operation's name and arguments. The Map...FromResultset
 * methods turn one result row into an object and are passed as member pointers to the read
 * helpers. Every patient read starts from PatientSelect. Every write stamps the current user and
 * time and sets the soft-delete flag itself.
 */
#include "core/persistence/TPatientRepository.h"

#include "core/masterdata/TDoctorSealList.h"
#include "core/masterdata/TPatientList.h"

namespace {
// Patient joined with the name of its identity type. Both tables have Id and Name, so the patient's are
// named with their table.
const char* const PatientSelect = "select Patient.*,\n"
                                  "  IdentityType.Name as IdentityTypeName\n"
                                  "from Patient\n"
                                  "join IdentityType on IdentityType.Id = Patient.IdentityTypeRef\n";
} // namespace

// Reads the columns by name, so it needs the IdentityTypeName alias from PatientSelect; a plain
// "select * from Patient" would not supply it. Gender is read as a number and BirthDate as a
// date-time.
std::unique_ptr<TPatient> TPatientRepository::MapPatientFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapPatientFromResultset", ResultsetArgs());
    auto patient = std::make_unique<TPatient>(FieldText(query, "Id"), FieldText(query, "NationalityRef"),
                                              FieldText(query, "IdentityTypeRef"), FieldText(query, "IdentityTypeName"),
                                              FieldText(query, "Name"), FieldInt(query, "Gender"),
                                              FieldDateTime(query, "BirthDate"));
    trace.Result(patient);
    return patient;
}

// The condition names Patient.Id because IdentityType, joined in PatientSelect, has an Id column
// too. It has no IsDeleted condition, so a deleted patient is still found.
std::unique_ptr<TPatient> TPatientRepository::GetPatient(const QString& id) {
    return ReadOne("GetPatient", {id},
                   TSqlStatement(QString::fromUtf8(PatientSelect) + QStringLiteral("where Patient.Id = :Id"))
                       .Bind(QStringLiteral(":Id"), id),
                   &TPatientRepository::MapPatientFromResultset);
}

std::unique_ptr<TPatientList> TPatientRepository::GetPatientListFiltered(const QString& nameFilter,
                                                                         const QString& idFilter) {
    // The base statement already has a where clause holding the not-deleted condition, so each
    // contains-filter can be appended after it. On the PostgreSQL dialect the "= False" text is
    // rewritten to "= 0".
    TSqlStatement statement(QString::fromUtf8(PatientSelect) + QStringLiteral("where Patient.IsDeleted = False"));
    // Both filter columns are qualified with Patient for the same reason as in GetPatient. The
    // same final argument is given to each filter, so the two are matched alike.
    statement.AddContainsFilter(QStringLiteral("Patient.Name"), QStringLiteral("Name"), nameFilter, true)
        .AddContainsFilter(QStringLiteral("Patient.Id"), QStringLiteral("Id"), idFilter, true);
    return ReadList<TPatientList>("GetPatientListFiltered", {nameFilter, idFilter}, statement,
                                  &TPatientRepository::MapPatientFromResultset);
}

// Has no IsDeleted condition, so a number used by a deleted patient still counts as taken.
// IsLivePatientIdExists is the form that ignores deleted rows.
bool TPatientRepository::IsPatientIdExists(const QString& id) {
    TTraceScope trace(TraceClass, "IsPatientIdExists", {id});
    return trace.Result(HasRows(TSqlStatement(QStringLiteral("select * from Patient\n"
                                                             "where Id  = :Id"))
                                    .Bind(QStringLiteral(":Id"), id)));
}

// Differs from IsPatientIdExists only by the IsDeleted condition.
bool TPatientRepository::IsLivePatientIdExists(const QString& id) {
    TTraceScope trace(TraceClass, "IsLivePatientIdExists", {id});
    return trace.Result(HasRows(TSqlStatement(QStringLiteral("select * from Patient\n"
                                                             "where Id = :Id\n"
                                                             "  and IsDeleted = False"))
                                    .Bind(QStringLiteral(":Id"), id)));
}

// LastModifier and LastModified come from the session user and the clock at the moment of writing,
// not from the patient object. A new row always starts not deleted. BirthDate goes through
// DateTimeValue to get the stored form.
void TPatientRepository::PutPatient(const TPatient& patient) {
    Write("PutPatient", {&patient},
          TSqlStatement(QStringLiteral("insert into Patient\n"
                                       "  (Id, IdentityTypeRef, NationalityRef, Name, Gender, BirthDate,\n"
                                       "   LastModifier, LastModified, IsDeleted)\n"
                                       "values\n"
                                       "  (:Id, :IdentityTypeRef, :NationalityRef, :Name, :Gender, :BirthDate,\n"
                                       "   :LastModifier, :LastModified, :IsDeleted)"))
              .Bind(QStringLiteral(":Id"), patient.Id)
              .Bind(QStringLiteral(":IdentityTypeRef"), patient.IdentityTypeRef)
              .Bind(QStringLiteral(":NationalityRef"), patient.NationalityRef)
              .Bind(QStringLiteral(":Name"), patient.Name)
              .Bind(QStringLiteral(":Gender"), patient.Gender)
              .Bind(QStringLiteral(":BirthDate"), DateTimeValue(patient.BirthDate))
              .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
              .Bind(QStringLiteral(":LastModified"), NowValue())
              .Bind(QStringLiteral(":IsDeleted"), false));
}

// The row is found by Id, and Id is never among the updated columns, so a patient's number cannot
// be changed here. Binding IsDeleted to false is what brings a deleted row back when it is saved
// again.
void TPatientRepository::SetPatient(const TPatient& patient) {
    Write("SetPatient", {&patient},
          TSqlStatement(QStringLiteral("update Patient\n"
                                       "set\n"
                                       "  Name = :Name,\n"
                                       "  NationalityRef = :NationalityRef,\n"
                                       "  IdentityTypeRef = :IdentityTypeRef,\n"
                                       "  Gender = :Gender,\n"
                                       "  BirthDate = :BirthDate,\n"
                                       "  LastModifier = :LastModifier,\n"
                                       "  LastModified = :LastModified,\n"
                                       "  IsDeleted = :IsDeleted\n"
                                       "where Id = :Id"))
              .Bind(QStringLiteral(":Name"), patient.Name)
              .Bind(QStringLiteral(":NationalityRef"), patient.NationalityRef)
              .Bind(QStringLiteral(":IdentityTypeRef"), patient.IdentityTypeRef)
              .Bind(QStringLiteral(":Gender"), patient.Gender)
              .Bind(QStringLiteral(":BirthDate"), DateTimeValue(patient.BirthDate))
              .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
              .Bind(QStringLiteral(":LastModified"), NowValue())
              .Bind(QStringLiteral(":IsDeleted"), false)
              .Bind(QStringLiteral(":Id"), patient.Id));
}

// A soft delete that changes only IsDeleted. LastModifier and LastModified keep the values of the
// previous save, because this statement does not touch them.
void TPatientRepository::DeletePatient(const TPatient& patient) {
    Write("DeletePatient", {&patient},
          TSqlStatement(QStringLiteral("update Patient \n"
                                       "set\n"
                                       "  IsDeleted = :IsDeleted\n"
                                       "where Id = :Id"))
              .Bind(QStringLiteral(":IsDeleted"), true)
              .Bind(QStringLiteral(":Id"), patient.Id));
}

// DoctorSeal is read with a plain "select *", so no alias is needed. The columns map directly onto
// the seal's number, name and ANTSZNumber.
std::unique_ptr<TDoctorSeal> TPatientRepository::MapDoctorSealFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapDoctorSealFromResultset", ResultsetArgs());
    auto seal = std::make_unique<TDoctorSeal>(FieldText(query, "SealNumber"), FieldText(query, "Name"),
                                              FieldText(query, "ANTSZNumber"));
    trace.Result(seal);
    return seal;
}

// Like GetPatient, it has no IsDeleted condition, so a deleted seal is returned as well.
std::unique_ptr<TDoctorSeal> TPatientRepository::GetDoctorSeal(const QString& sealNumber) {
    return ReadOne("GetDoctorSeal", {sealNumber},
                   TSqlStatement(QStringLiteral("select * from DoctorSeal\n"
                                                "where SealNumber = :SealNumber"))
                       .Bind(QStringLiteral(":SealNumber"), sealNumber),
                   &TPatientRepository::MapDoctorSealFromResultset);
}

std::unique_ptr<TDoctorSealList> TPatientRepository::GetDoctorSealListFiltered(const QString& nameFilter,
                                                                               const QString& sealNumberFilter) {
    // As with patients, the base where clause carries the not-deleted condition, and the
    // contains-filters are added after it.
    TSqlStatement statement(QStringLiteral("select *\n"
                                           "from DoctorSeal\n"
                                           "where IsDeleted = False"));
    // No table prefix is needed here because only DoctorSeal is queried.
    statement.AddContainsFilter(QStringLiteral("Name"), QStringLiteral("Name"), nameFilter, true)
        .AddContainsFilter(QStringLiteral("SealNumber"), QStringLiteral("SealNumber"), sealNumberFilter, true);
    return ReadList<TDoctorSealList>("GetDoctorSealListFiltered", {nameFilter, sealNumberFilter}, statement,
                                     &TPatientRepository::MapDoctorSealFromResultset);
}

// Deleted seals count, so this tells whether the number was ever used. IsLiveSealNumberExists
// ignores deleted ones.
bool TPatientRepository::IsSealNumberExists(const QString& sealNumber) {
    TTraceScope trace(TraceClass, "IsSealNumberExists", {sealNumber});
    return trace.Result(HasRows(TSqlStatement(QStringLiteral("select * from DoctorSeal\n"
                                                             "where SealNumber = :SealNumber"))
                                    .Bind(QStringLiteral(":SealNumber"), sealNumber)));
}

// Differs from IsSealNumberExists only by the IsDeleted condition.
bool TPatientRepository::IsLiveSealNumberExists(const QString& sealNumber) {
    TTraceScope trace(TraceClass, "IsLiveSealNumberExists", {sealNumber});
    return trace.Result(HasRows(TSqlStatement(QStringLiteral("select * from DoctorSeal\n"
                                                             "where SealNumber = :SealNumber\n"
                                                             "  and IsDeleted = False"))
                                    .Bind(QStringLiteral(":SealNumber"), sealNumber)));
}

// The audit columns are filled from the session user and the clock, and IsDeleted starts false,
// exactly as in PutPatient.
void TPatientRepository::PutDoctorSeal(const TDoctorSeal& seal) {
    Write(
        "PutDoctorSeal", {&seal},
        TSqlStatement(QStringLiteral("insert into DoctorSeal\n"
                                     "  (SealNumber, Name, ANTSZNumber, LastModifier, LastModified, IsDeleted)\n"
                                     "values\n"
                                     "  (:SealNumber, :Name, :ANTSZNumber, :LastModifier, :LastModified, :IsDeleted)"))
            .Bind(QStringLiteral(":SealNumber"), seal.SealNumber)
            .Bind(QStringLiteral(":Name"), seal.Name)
            .Bind(QStringLiteral(":ANTSZNumber"), seal.ANTSZNumber)
            .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
            .Bind(QStringLiteral(":LastModified"), NowValue())
            .Bind(QStringLiteral(":IsDeleted"), false));
}

// SealNumber is the key and is only used in the where clause, so a seal's number is never changed
// here. Writing IsDeleted as false restores a deleted seal.
void TPatientRepository::SetDoctorSeal(const TDoctorSeal& seal) {
    Write("SetDoctorSeal", {&seal},
          TSqlStatement(QStringLiteral("update DoctorSeal\n"
                                       "set\n"
                                       "  Name = :Name,\n"
                                       "  ANTSZNumber = :ANTSZNumber,\n"
                                       "  LastModifier = :LastModifier,\n"
                                       "  LastModified = :LastModified,\n"
                                       "  IsDeleted = :IsDeleted\n"
                                       "where SealNumber = :SealNumber"))
              .Bind(QStringLiteral(":Name"), seal.Name)
              .Bind(QStringLiteral(":ANTSZNumber"), seal.ANTSZNumber)
              .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
              .Bind(QStringLiteral(":LastModified"), NowValue())
              .Bind(QStringLiteral(":IsDeleted"), false)
              .Bind(QStringLiteral(":SealNumber"), seal.SealNumber));
}

// Only IsDeleted is set. The audit columns keep their previous values.
void TPatientRepository::DeleteDoctorSeal(const TDoctorSeal& seal) {
    Write("DeleteDoctorSeal", {&seal},
          TSqlStatement(QStringLiteral("update DoctorSeal\n"
                                       "set\n"
                                       "  IsDeleted = :IsDeleted\n"
                                       "where SealNumber = :SealNumber"))
              .Bind(QStringLiteral(":IsDeleted"), true)
              .Bind(QStringLiteral(":SealNumber"), seal.SealNumber));
}
