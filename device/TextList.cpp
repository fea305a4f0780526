// VexloSoft — an ordered list of short texts kept back to back in one buffer.
#include "device/TextList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Makes room for nNeeded elements, at least doubling, keeping what p holds.
template <typename T>
void Grow(T*& p, std::uint32_t& nCapacity, std::size_t nNeeded) {
    if (nNeeded <= nCapacity)
        return;
    const std::size_t nNew = std::max<std::size_t>(nNeeded, 2 * std::size_t{nCapacity});
    // realloc may move the block, which suits these plain element types. On failure the old block
    // stays valid, so p and nCapacity change only after the check and the list remains intact.
    void* pNew = std::realloc(p, nNew * sizeof(T));
    if (pNew == nullptr)
        throw std::bad_alloc();
    p = static_cast<T*>(pNew);
    nCapacity = static_cast<std::uint32_t>(nNew);
}

}  // namespace

CTextList::CTextList(std::initializer_list<std::string_view> texts) {
    for (std::string_view strText : texts)
        push_back(strText);
}

// The member initialisers have already made this an empty list, so the assignment starts from
// valid null buffers.
CTextList::CTextList(const CTextList& other) {
    *this = other;
}

CTextList::CTextList(CTextList&& other) noexcept {
    *this = std::move(other);
}

CTextList& CTextList::operator=(const CTextList& other) {
    if (this == &other)
        return *this;
    // Emptied before reserving: if reserve throws, this is left as a valid empty list. Buffers
    // that are large enough are reused.
    clear();
    reserve(other.m_nCount, other.m_nTextSize);
    if (other.m_nTextSize > 0)
        std::memcpy(m_pText, other.m_pText, other.m_nTextSize);
    // The ends are offsets, not pointers, so they hold unchanged in the new buffer.
    if (other.m_nCount > 0)
        std::memcpy(m_pEnds, other.m_pEnds, other.m_nCount * sizeof *m_pEnds);
    m_nTextSize = other.m_nTextSize;
    m_nCount = other.m_nCount;
    return *this;
}

CTextList& CTextList::operator=(CTextList&& other) noexcept {
    if (this == &other)
        return *this;
    Free();
    // Taking the pointers and zeroing the source keeps one owner per buffer and leaves the source
    // an empty, usable list.
    m_pText = std::exchange(other.m_pText, nullptr);
    m_pEnds = std::exchange(other.m_pEnds, nullptr);
    m_nTextSize = std::exchange(other.m_nTextSize, 0);
    m_nTextCapacity = std::exchange(other.m_nTextCapacity, 0);
    m_nCount = std::exchange(other.m_nCount, 0);
    m_nEndsCapacity = std::exchange(other.m_nEndsCapacity, 0);
    return *this;
}

CTextList::~CTextList() {
    Free();
}

void CTextList::Free() {
    std::free(m_pText);
    std::free(m_pEnds);
    m_pText = nullptr;
    m_pEnds = nullptr;
    m_nTextSize = m_nTextCapacity = m_nCount = m_nEndsCapacity = 0;
}

void CTextList::reserve(std::size_t nTexts, std::size_t nTextBytes) {
    Grow(m_pEnds, m_nEndsCapacity, nTexts);
    Grow(m_pText, m_nTextCapacity, nTextBytes);
}

void CTextList::MakeRoom(std::size_t nTextBytes) {
    Grow(m_pText, m_nTextCapacity, m_nTextSize + nTextBytes);
    Grow(m_pEnds, m_nEndsCapacity, m_nCount + 1);
}

void CTextList::resize(std::size_t nTexts, std::string_view strFill) {
    if (nTexts <= m_nCount) {
        m_nCount = static_cast<std::uint32_t>(nTexts);
        // A text's end is also the next one's start, so the last kept end is the new text size:
        // ends 3, 5, 9 cut to two texts give 5.
        m_nTextSize = m_nCount == 0 ? 0 : m_pEnds[m_nCount - 1];
        return;
    }
    while (m_nCount < nTexts)
        push_back(strFill);
}

void CTextList::Set(std::size_t n, std::string_view strText) {
    std::vector<std::string> texts = Texts();
    // at() throws for a bad n before anything is cleared, and strText is copied first, so it may
    // view this list's own buffer.
    texts.at(n) = std::string(strText);
    clear();
    for (const std::string& str : texts)
        push_back(str);
}

std::vector<std::string> CTextList::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(m_nCount);
    for (std::size_t n = 0; n < m_nCount; ++n)
        texts.emplace_back((*this)[n]);
    return texts;
}

bool CTextList::operator==(const CTextList& other) const {
    // Equal sizes come first, so that neither comparison reads past the other list. The ends
    // matter as well as the characters: "ab", "c" and "a", "bc" share the buffer "abc" but end at
    // 2, 3 and 1, 3.
    return m_nCount == other.m_nCount && m_nTextSize == other.m_nTextSize &&
           std::equal(m_pEnds, m_pEnds + m_nCount, other.m_pEnds) &&
           std::equal(m_pText, m_pText + m_nTextSize, other.m_pText);
}
