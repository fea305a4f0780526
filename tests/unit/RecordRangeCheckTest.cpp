// VexloSoft tests — the digit check and the checks of a typed record range.
#include <gtest/gtest.h>

#include "device/CommFuntion.h"
#include "device/DeviceStatus.h"
#include "document/RecordRangeCheck.h"

// Checks how a typed record range is judged. CheckDigits trims one text and classes it as empty,
// not all digits or good; CheckRecordRange applies such checks to both texts, then the bounds and
// the order, and returns either the two numbers or one message with the edit to focus.
TEST(CheckDigits, TrimsThenAcceptsOnlyDecimalDigits) {
    struct Case {
        const char* pszText;
        int nResult;
    } const kCases[] = {
        {"", INPUT_EMPTY},        {"   ", INPUT_EMPTY},       {"\t\r\n", INPUT_EMPTY},
        {"12", DEVICE_STATUS_OK}, {" 12 ", DEVICE_STATUS_OK}, {"0007", DEVICE_STATUS_OK},
        {"1 2", INPUT_NOT_DIGIT}, {"-3", INPUT_NOT_DIGIT},    {"+3", INPUT_NOT_DIGIT},
        {"3.0", INPUT_NOT_DIGIT}, {"١٢", INPUT_NOT_DIGIT},    {"12a", INPUT_NOT_DIGIT},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CCommFuntion::CheckDigits(c.pszText), c.nResult) << c.pszText;
}

TEST(CheckRecordRange, FirstFailingCheckDecidesMessageAndFocus) {
    const char* const kEmpty = "The input data can't be null,Please input data!";
    const char* const kFormat = "Data format is error, \r\nPlease input digit data again!";
    const char* const kBounds = "Records Range:00001------00123";
    const char* const kOrder =
        "The number of start record can't be larger than the end record number!";
    // Both texts are checked for form before any bounds, start first: x with an empty end reports
    // the format of the start. Bounds come before order, so 124 to 5 reports the range. 4294967297
    // is 2^32 + 1 and would pass as 1 if cut to 32 bits; the twenty nines exceed 64 bits too.
    struct Case {
        const char *pszStart, *pszEnd;
        const char* pszMessage;
        CRangeEdit focus;
    } const kCases[] = {
        {"", "5", kEmpty, CRangeEdit::Start},
        {"x", "", kFormat, CRangeEdit::Start},
        {"1", " ", kEmpty, CRangeEdit::End},
        {"1", "-3", kFormat, CRangeEdit::End},
        {"0", "5", kBounds, CRangeEdit::Start},
        {"124", "5", kBounds, CRangeEdit::Start},
        {"99999999999999999999", "5", kBounds, CRangeEdit::Start},
        {"1", "0000", kBounds, CRangeEdit::End},
        {"1", "4294967297", kBounds, CRangeEdit::End},
        {"8", "5", kOrder, CRangeEdit::Start},
    };
    for (const Case& c : kCases) {
        const CRangeCheckResult result = CheckRecordRange(c.pszStart, c.pszEnd, 123);
        EXPECT_FALSE(result.bAccepted) << c.pszStart << "-" << c.pszEnd;
        EXPECT_EQ(result.strMessage, c.pszMessage) << c.pszStart << "-" << c.pszEnd;
        EXPECT_EQ(result.focus, c.focus) << c.pszStart << "-" << c.pszEnd;
    }
}

TEST(CheckRecordRange, AcceptedRangesReadTheTypedNumbers) {
    // Leading zeros do not change the number, blanks around it are dropped, and a range of one
    // record, start equal to end, is allowed.
    struct Case {
        const char *pszStart, *pszEnd;
        int nStart, nEnd;
    } const kCases[] = {{"0003", "0007", 3, 7}, {" 5 ", "5", 5, 5}, {"1", "123", 1, 123}};
    for (const Case& c : kCases) {
        const CRangeCheckResult result = CheckRecordRange(c.pszStart, c.pszEnd, 123);
        ASSERT_TRUE(result.bAccepted) << result.strMessage;
        EXPECT_EQ(result.nStartRecord, c.nStart);
        EXPECT_EQ(result.nEndRecord, c.nEnd);
    }
    // With no records nothing can pass.
    EXPECT_EQ(CheckRecordRange("1", "1", 0).strMessage, "Records Range:00001------00000");
}
