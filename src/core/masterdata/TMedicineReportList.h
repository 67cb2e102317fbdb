#pragma once

#include "core/masterdata/TMedicineList.h"
#include "core/masterdata/TMedicineReport.h"

// The medicines of the stock report with their stock figures; sorts like TMedicineList.
class TMedicineReportList : public TTypedList<TMedicineReport, TMedicineList> {
public:
    TMedicineReport* FindById(int32_t id) const { return static_cast<TMedicineReport*>(TMedicineList::FindById(id)); }
};
