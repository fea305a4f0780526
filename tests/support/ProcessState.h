// VexloSoft tests — process-wide state back to the program's start, for every test fixture.
// The README's table lists each value, its owner and the thread that writes it.
#pragma once

// The core's values: the record store and counts, the device status and pipes, the export
// range, the list's drag and Ctrl state and its last row.
void ResetCoreState();
