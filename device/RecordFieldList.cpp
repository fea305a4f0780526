// VexloSoft — a stored record's text fields, kept back to back in one buffer.
#include "device/RecordFieldList.h"

// Keeps texts in one buffer beside a list of end positions; a field begins where the one before it
// ends, so only ends are stored. Adding at the end is cheap, while replacing a field moves the
// text and ends behind it. Ends are 32-bit, which limits the text of one list to 4 GB.
CRecordFields::CRecordFields(std::initializer_list<std::string_view> fields) {
    for (std::string_view strField : fields)
        push_back(strField);
}

std::vector<std::string> CRecordFields::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(size());
    for (std::size_t n = 0; n < size(); ++n)
        texts.emplace_back((*this)[n]);
    return texts;
}

void CRecordFields::clear() {
    m_strText.clear();
    m_ends.clear();
}

void CRecordFields::reserve(std::size_t nFields, std::size_t nTextBytes) {
    m_ends.reserve(nFields);
    if (nTextBytes > 0)
        m_strText.reserve(nTextBytes);
}

void CRecordFields::push_back(std::string_view strField) {
    m_strText.append(strField);
    m_ends.push_back(static_cast<std::uint32_t>(m_strText.size()));
}

void CRecordFields::resize(std::size_t nFields, std::string_view strFill) {
    if (nFields <= size()) {
        // Cuts the text at the end of the last field kept; with none kept there is no such end,
        // hence the 0.
        m_strText.resize(nFields == 0 ? 0 : m_ends[nFields - 1]);
        m_ends.resize(nFields);
        return;
    }
    while (size() < nFields)
        push_back(strFill);
}

// Field n must exist; there is no range check.
void CRecordFields::Set(std::size_t n, std::string_view strField) {
    const std::size_t nBegin = n == 0 ? 0 : m_ends[n - 1];
    const std::size_t nOldLength = m_ends[n] - nBegin;
    m_strText.replace(nBegin, nOldLength, strField);
    const std::int64_t nShift =
        static_cast<std::int64_t>(strField.size()) - static_cast<std::int64_t>(nOldLength);
    // The ends from n on move by the change in length, which may be negative: with "ab" and "cd",
    // setting field 0 to "x" turns ends 2, 4 into 1, 3.
    for (std::size_t k = n; k < m_ends.size(); ++k)
        m_ends[k] = static_cast<std::uint32_t>(static_cast<std::int64_t>(m_ends[k]) + nShift);
}
