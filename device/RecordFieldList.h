// VexloSoft — a stored record's text fields: an ordered list of short texts, kept back to back
// in one buffer. A full counter's 9,999 records take about 4 MB this way instead of 15 MB as
// separate strings, which is most of a download's memory and much of its time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class CRecordFields {
public:
    CRecordFields() = default;
    CRecordFields(std::initializer_list<std::string_view> fields);

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    // Empties the list and keeps its buffers, so that the next download allocates nothing.
    void clear();
    void reserve(std::size_t nFields, std::size_t nTextBytes = 0);
    void push_back(std::string_view strField);
    void resize(std::size_t nFields, std::string_view strFill = {});

    // Field n (from 0), valid until the list changes; const, so that assigning to it fails to
    // compile instead of changing nothing.
    const std::string_view operator[](std::size_t n) const {
        const std::size_t nBegin = n == 0 ? 0 : m_ends[n - 1];
        return std::string_view(m_strText.data() + nBegin, m_ends[n] - nBegin);
    }
    // Replaces field n; the fields after it move. For building records, not for a download.
    void Set(std::size_t n, std::string_view strField);

    // Every field as a string of its own: for tests and messages.
    std::vector<std::string> Texts() const;

    bool operator==(const CRecordFields& other) const {
        return m_ends == other.m_ends && m_strText == other.m_strText;
    }
    bool operator!=(const CRecordFields& other) const { return !(*this == other); }

private:
    std::string m_strText;              // every field, back to back
    std::vector<std::uint32_t> m_ends;  // where each field ends in m_strText
};
