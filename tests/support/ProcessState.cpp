// VexloSoft tests — process-wide state back to the program's start.
#include "ProcessState.h"

#include "device/DeviceStatus.h"
#include "device/RecordStore.h"
#include "device/UsbIF.h"
#include "document/RecordRangeCheck.h"
#include "views/DragSelect.h"
#include "views/RecordList.h"

// Puts process-wide globals back to fixed values, so that one test's records, pipes, export range
// or list state cannot leak into the next. The drag is ended before its rows become -1.
void ResetCoreState() {
    ResetRecordStore();
    g_hWritePipe.reset();
    g_hReadPipe.reset();
    g_nDeviceStatus = 0;
    g_nStartRecord = 0;
    g_nEndRecord = 0;
    g_bRangeFromSelection = false;
    EndDragSelect();
    g_nDragRow = g_nDragHigh = g_nDragLow = g_nDragAnchor = -1;
    g_bCtrlDown = false;
    g_nLastRow = -1;
}
