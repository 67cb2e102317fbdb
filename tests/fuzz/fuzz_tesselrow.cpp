// The mapping of one row of the insurer's medicine database to a catalogue record, from any values the source
// reader lets through (libmdb itself is not fuzzed here): any texts and numbers, days within the calendar of the
// database format (1 January 100 to 31 December 9999; the reader skips a row with another day).
#include "core/masterdata/TMedicine.h"
#include "core/masterdata/TSkippedSourceRow.h"
#include "core/persistence/TTesselSourceRow.h"
#include "core/services/TTesselImportService.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

namespace {
constexpr double FirstDay = -657434.0;
constexpr double LastDay = 2958465.999;

QString Text(FuzzedDataProvider& input) {
    return QString::fromUtf8(input.ConsumeRandomLengthString(300));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    TTesselSourceRow row;
    row.Id = input.ConsumeIntegral<int32_t>();
    row.TTT = Text(input);
    row.ValidFrom = TDateTime(input.ConsumeFloatingPointInRange(FirstDay, LastDay));
    row.ValidTo = TDateTime(input.ConsumeFloatingPointInRange(FirstDay, LastDay));
    row.Name = Text(input);
    row.KSZ = Text(input);
    row.TK = Text(input);
    row.AFA = Text(input);
    row.FAB = input.ConsumeFloatingPoint<double>();
    row.TAB = input.ConsumeFloatingPoint<double>();
    row.KKIndication = Text(input);
    row.KKBNOCodes = Text(input);
    const auto medicine = TTesselImportService::MapMedicineFromResultset(row);
    volatile qsizetype sink = medicine->ToString().size() + medicine->ValidFrom.size();
    (void)sink;
    (void)TTesselImportService::SkippedRowText(TSkippedSourceRow{row.TTT, row.Name});
    return 0;
}
