// VexloSoft — a batch's record: every assignment that names the batch (a lot or a media-fill
// run), each with its room, its download and records, where the download stands in its review,
// the signatures of the download and of its verdicts (each checked against the records as kept
// now), and the excursions among its records with their dispositions; on one page, on paper and
// as PDF, the evidence that a QA person attaches to a batch record.
#pragma once

#include <string>
#include <vector>

#include "access/ReviewQueue.h"
#include "report/ReportLineTable.h"
#include "trend/Ledger.h"

class CArchive;

struct CBatchPart {
    CAssignment assignment;
    CDownloadRow download;
    CReviewState state;                   // of the download
    std::vector<std::string> signatures;  // as printed (SignatureText), oldest first
    struct CExcursionLine {
        std::string strText, strKey;
        std::string strDisposition;  // AcknowledgementText; empty: none yet
        bool bDisposed = false;      // a disposition, not an acknowledgement alone
    };
    std::vector<CExcursionLine> excursions;
};

struct CBatchRecord {
    std::string strBatch;
    std::vector<CBatchPart> parts;  // by assignment
    int Undisposed() const;
};

// The batch's record as the archive keeps it now; false, with the reason, when it cannot be read.
// A batch that no assignment names is no failure: its record has no parts.
bool ReadBatchRecord(CArchive& archive, const std::string& strBatch, CBatchRecord& record,
                     std::string& strError);

// The batch's page (strMadeBy, strMadeAt: who made it and when, local time).
void BuildBatchReport(const CReportTarget& target, const CBatchRecord& record,
                      const std::string& strMadeBy, const std::string& strMadeAt,
                      ReportLineTable& table);
std::string BatchJson(const CBatchRecord& record);
