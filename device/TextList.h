// VexloSoft — an ordered list of short texts kept back to back in one buffer: a stored record's
// fields, a location's statistic texts. A full counter's 9,999 records take about 4 MB this way
// instead of 15 MB as separate strings, which is most of a download's memory and much of its
// time. An empty list is all zero bits and builds at compile time, so that the store's 10,000
// slots cost nothing until a download writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class CTextList {
public:
    constexpr CTextList() = default;
    CTextList(std::initializer_list<std::string_view> texts);
    CTextList(const CTextList& other);
    CTextList(CTextList&& other) noexcept;
    CTextList& operator=(const CTextList& other);
    CTextList& operator=(CTextList&& other) noexcept;
    ~CTextList();

    std::size_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    // Empties the list and keeps its buffers, so that the next download allocates nothing.
    void clear() {
        m_nCount = 0;
        m_nTextSize = 0;
    }
    void reserve(std::size_t nTexts, std::size_t nTextBytes = 0);
    void push_back(std::string_view strText) {
        if (m_nTextSize + strText.size() > m_nTextCapacity || m_nCount == m_nEndsCapacity)
            MakeRoom(strText.size());
        if (!strText.empty())
            std::memcpy(m_pText + m_nTextSize, strText.data(), strText.size());
        m_nTextSize += static_cast<std::uint32_t>(strText.size());
        m_pEnds[m_nCount++] = m_nTextSize;
    }
    void resize(std::size_t nTexts, std::string_view strFill = {});

    // Text n (from 0), valid until the list changes; const, so that assigning to it fails to
    // compile instead of changing nothing.
    const std::string_view operator[](std::size_t n) const {
        const std::uint32_t nBegin = n == 0 ? 0 : m_pEnds[n - 1];
        return std::string_view(m_pText + nBegin, m_pEnds[n] - nBegin);
    }
    // Replaces text n; the texts after it move. For building records, not for a download.
    void Set(std::size_t n, std::string_view strText);

    // Every text as a string of its own: for tests and messages.
    std::vector<std::string> Texts() const;

    bool operator==(const CTextList& other) const;
    bool operator!=(const CTextList& other) const { return !(*this == other); }

private:
    void MakeRoom(std::size_t nTextBytes);  // for one more text of nTextBytes
    void Free();

    char* m_pText = nullptr;           // every text, back to back
    std::uint32_t* m_pEnds = nullptr;  // where each text ends in m_pText
    std::uint32_t m_nTextSize = 0;
    std::uint32_t m_nTextCapacity = 0;
    std::uint32_t m_nCount = 0;
    std::uint32_t m_nEndsCapacity = 0;
};
