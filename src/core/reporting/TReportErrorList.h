#pragma once

#include "core/business/TBusinessList.h"
#include "core/reporting/TReportErrorItem.h"

// The records of an error list in file order, owned by the list.
class TReportErrorList : public TTypedList<TReportErrorItem, TBaseBusinessList> {};
