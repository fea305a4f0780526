// VexloSoft tests — names that every reader is shown as they are, and text repaired to UTF-8.
#include <gtest/gtest.h>

#include "device/ShownText.h"

TEST(ShownText, ANameIsUtf8OnOneLineInOneDirection) {
    for (const char* pszName :
         {"Anna Berg", "Jürgen Maaß", "Fill room 2 (ISO 7)", "مختبر", "クリーン"})
        EXPECT_EQ(ShownTextProblem(pszName), "") << pszName;
    const struct {
        const char* pszName;
        const char* pszProblem;
    } cases[] = {
        {"Anna\nAdmin", "control"},
        {"Anna\tBerg", "control"},
        {"Anna\rBerg", "control"},
        {"\x1b[31mAnna", "control"},
        {"Anna\x7f", "control"},
        {"Anna\xc2\x85", "control"},  // NEL, a C1 control
        {"Anna \xe2\x80\xae"
         "greB",
         "direction"},                               // RIGHT-TO-LEFT OVERRIDE
        {"\xe2\x81\xa6x\xe2\x81\xa9", "direction"},  // LRI ... PDI
        {"Anna\xff", "UTF-8"},
        {"\xc0\xaf", "UTF-8"},      // an overlong '/'
        {"\xed\xa0\x80", "UTF-8"},  // a surrogate
        {"\xe2\x80", "UTF-8"},      // cut short
    };
    for (const auto& c : cases)
        EXPECT_NE(ShownTextProblem(c.pszName).find(c.pszProblem), std::string::npos)
            << c.pszName << ": " << ShownTextProblem(c.pszName);
}

TEST(ShownText, TextThatIsNotUtf8IsRepairedOneReplacementPerBadRun) {
    const std::string R = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf8Repaired("Jürgen"), "Jürgen");
    EXPECT_EQ(Utf8Repaired("a\xff"
                           "b"),
              "a" + R + "b");
    EXPECT_EQ(Utf8Repaired("\xe2\x80"
                           "b"),
              R + "b");                                  // a 3-byte character cut short
    EXPECT_EQ(Utf8Repaired("\xf0\x9f\x98"), R);          // a 4-byte one, at the end
    EXPECT_EQ(Utf8Repaired("\xc0\xaf"), R + R);          // never a lead byte: each alone
    EXPECT_EQ(Utf8Repaired("\xed\xa0\x80"), R + R + R);  // a surrogate's bytes
    EXPECT_EQ(Utf8Repaired("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80");
}
