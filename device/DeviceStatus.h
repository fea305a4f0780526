// VexloSoft — status codes left by device operations and input checks.
#pragma once

#include <atomic>

constexpr int DEVICE_STATUS_OK = 10000;
constexpr int DEVICE_WRITE_FAILED = 3;
constexpr int DEVICE_READ_FAILED = 4;
constexpr int INPUT_EMPTY = 5;
constexpr int INPUT_NOT_DIGIT = 6;

// Outcome of the last count, erase or download request; read by the close guard.
extern std::atomic<int> g_nDeviceStatus;

// Time-outs of the counter link, in milliseconds.
constexpr unsigned WRITE_TIMEOUT_MS = 50;
constexpr unsigned COUNT_REPLY_TIMEOUT_MS = 300;
constexpr unsigned ERASE_REPLY_TIMEOUT_MS = 2000;
constexpr unsigned RECORD_READ_TIMEOUT_MS = 100;
// Each read of the drain before a command: long enough for a reply already waiting at the
// counter to cross the bus (a frame or more), short enough not to hold the command back.
constexpr unsigned DRAIN_READ_TIMEOUT_MS = 20;
