// VexloSoft — the values of `vexlo`'s command line: the options every command takes, and each
// command's own.
#pragma once

#include <string>
#include <vector>

enum CCliExit : int {
    EXIT_OK = 0,
    EXIT_FAILED = 1,             // the device, a file or the data failed
    EXIT_USAGE = 2,              // the command line or a typed value was refused
    EXIT_NO_DATA = 3,            // the counter holds no records
    EXIT_CANCELLED = 4,          // a confirmation was answered with Cancel
    EXIT_VERDICT_FAIL = 5,       // verdict: some location is above a limit
    EXIT_VERDICT_NOT_VALID = 6,  // verdict: the run falls short of the standard's procedure
    EXIT_OPEN_FLAGS = 7,         // trend: adverse-trend flags that nobody has acknowledged
    EXIT_INTERRUPTED = 130,
};

// "-" as a file name: standard output.
constexpr const char* STDOUT_NAME = "-";

// Taken by every command.
struct CCommonOptions {
    std::string strDevice;   // empty: VEXLO_DEVICE, else usb
    std::string strArchive;  // empty: VEXLO_ARCHIVE, else the default SQLite archive
    bool bVerbose = false;
    // An archive under access control: the user id (empty: VEXLO_LOGIN, else asked on the
    // terminal), and the descriptor that passwords are read from, a line each (empty: the
    // terminal). Never a password itself.
    std::string strLogin;
    std::string strPasswordFd;
};

struct CReadOptions {
    bool bCsv = false;
    std::string strCsvPath;  // empty: the proposed name in the current folder; "-": stdout
    std::string strRange;    // START-END as typed; empty: every record
    std::string strRawPath;  // "-": stdout
};

struct CListOptions {
    bool bStats = false;  // every statistic block unfolded
};

// report and info.
struct CRecordOptions {
    bool bInfo = false;       // info: Data Info's details in place of the report
    std::string strRecord;    // the record number as typed, 1-based
    std::string strPdfPath;   // report: the PDF to write; "-": stdout
    std::string strPageSize;  // report --pdf: "A4" (the default) or "Letter"
};

struct CVerdictOptions {
    std::string strRecord;    // the record that closes the run, as typed
    std::string strStandard;  // "iso14644-1:2015", "eu-gmp-annex1:2022"; empty: the run's
    std::string strPdfPath;
    std::string strPageSize;
    bool bJson = false;
};

struct CDeleteOptions {
    bool bYes = false;
    bool bNoBackup = false;  // erase without the verified backup
    std::string strReason;   // why (required without a backup under access control)
};

struct CArchiveListOptions {
    std::string strCounter;  // --counter SERIAL
    std::string strSince;    // --since YYYY-MM-DD (local date)
    bool bJson = false;
};

// archive show.
struct CArchiveShowOptions {
    std::string strDownloadId;  // the download's number as typed
    bool bJson = false;
};

// archive log: the audit trail, or the events that a reviewer asks for.
struct CArchiveLogOptions {
    std::string strUser, strKind;    // --user NAME, --kind KIND
    std::string strSince, strUntil;  // --since / --until YYYY-MM-DD (local dates, both included)
    std::string strDownloadId;       // --download N
    bool bJson = false;
    std::string strCsvPath;  // --csv FILE: the events as CSV ("-": stdout)
    bool bReview = false;    // --review: the events shown signed as Reviewed
};

struct CArchiveImportOptions {
    std::string strDumpPath;
    bool bForce = false;  // records that cannot be a counter's too
};

struct CArchiveVerifyOptions {
    std::string strHeadsPath;  // the chain heads kept outside; empty: none
};

struct CArchiveExportOptions {
    std::string strDownloadId;
    std::string strRawPath;  // "-": stdout
};

struct CGraphOptions {
    std::string strOutPath;   // "-": stdout
    std::string strFormat;    // "png" or "pdf"; empty: from the file's name
    std::string strRange;     // START-END as typed; empty: every record
    std::string strChannels;  // "1,3" as typed; empty: all six
    bool bLinear = false;
    std::string strSize;    // "WxH" as typed; empty: 1200x700
    std::string strRecord;  // the run's location chart of the run that this record closes
};

struct CRoomAddOptions {
    std::string strName, strClass, strOccupancy, strArea, strLocations, strReason;
    std::vector<std::string> labels;  // "N=TEXT"
    std::vector<std::string> rules;   // "KEY=N"
};

// room list, room show and levels show.
struct CRoomShowOptions {
    std::string strName;
    bool bJson = false;
};

struct CRoomAssignOptions {
    std::string strRoom;      // "none": taken back from every room (with --replaces)
    std::string strRecord;    // the record that closes a run
    std::string strRange;     // START-END of routine monitoring
    std::string strReplaces;  // the assignment corrected
    std::string strReason;
    std::string strState;  // the occupancy state the records were taken in (default: the room's)
    std::string strBatch;  // the batch, lot or media-fill run the records cover
};

struct CLevelsSetOptions {
    std::string strRoom, strSize, strLocation, strAlert, strAction, strFrom, strReason;
};

struct CPlanShowOptions {
    std::string strRoom;
    bool bJson = false;
};

// plan set: the room-wide values, and those of the locations named (every location without).
struct CPlanSetOptions {
    std::string strRoom, strReason;
    std::string strFloor, strSamples, strLitres;
    std::string strLocations, strAt, strSizes, strEvery, strState, strVolume, strMinutes;
};

struct CReviewBatchOptions {
    std::string strBatch;
    bool bJson = false;
    std::string strPdfPath, strPageSize;  // the batch's record as PDF
};

struct CReviewListOptions {
    std::string strRoom, strSince, strUntil;  // local dates
    bool bJson = false;
};

struct CPlanDueOptions {
    std::string strRoom, strDays;
    bool bJson = false;
};

struct CPlanCheckOptions {
    std::string strRoom, strSince, strUntil;
    bool bJson = false;
    std::string strPdfPath, strPageSize;  // the sampling plan report as PDF
};

struct CTrendOptions {
    std::string strRoom, strSince, strUntil;
    bool bJson = false;
    std::string strPdfPath, strPageSize;  // the trend report as PDF
};

struct CAckOptions {
    std::string strRoom, strFlag, strComment;
    std::string strOutcome, strReference;  // a disposition
};

// user add, role, reset, disable, unlock, settings.
struct CUserOptions {
    std::string strUserId, strName, strRole, strReason;
    std::string strMinLength, strExpiryDays, strIdleMinutes;  // settings
    std::string strKeyMemoryMib, strKeyPasses;
    bool bJson = false;  // list
};

// sign: a run's verdict (--record), or the whole download shown.
struct CSignOptions {
    std::string strRecord;    // the record that closes the run; empty: the download
    std::string strStandard;  // as verdict's
    std::string strMeaning;   // performed, reviewed, approved
};
