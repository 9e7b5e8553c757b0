// The layouts behind the header of the library files that the program reads
// and the data tool writes. Every offset is 32-bit little-endian and counts
// from the byte after the header.
#pragma once

#include <cstdint>

namespace orvane {

// The message library: an index of text offsets, entry k for message
// 0x8000 + k, then the NUL-terminated texts.
constexpr int MessageIndexEntrySize = 4;

// The error file: an index of entries for errors from 0x8000 up, each the
// offset of the error's text and of its code list. A text is read 41 bytes
// at a time; a code list is pairs of words, a system code and its detail
// message, ended by a pair whose message word is an end mark.
constexpr int ErrorIndexEntrySize = 8;
constexpr int ErrorIndexMaxEntries = 0x8000;  // error numbers carry 15 bits of index
constexpr int ErrorTextRead = 41;
constexpr int ErrorCodePairSize = 4;
constexpr uint16_t CodeListEnd = 0xFFFF;            // the detail is the default detail
constexpr uint16_t CodeListEndWithDetail = 0xFFFE;  // the pair's code word is the detail

// A help file: a topic count word, an index of first-page offsets, then the
// pages. A page: the offsets of the next and the previous page, the
// 12-byte descriptor of its window, a title word and the text's length word,
// then the text.
constexpr int HelpTopicCountSize = 2;
constexpr int HelpIndexEntrySize = 4;
constexpr int HelpPageLinksSize = 8;
constexpr int HelpWindowDescriptorSize = 12;
constexpr int HelpPageHeadSize = HelpPageLinksSize + HelpWindowDescriptorSize + 2 + 2;

}  // namespace orvane
