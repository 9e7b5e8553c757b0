#include "tools/datafiles/help_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>

#include "runtime/library_file/library_formats.h"
#include "runtime/library_file/library_header.h"
#include "tools/datafiles/library_file.h"
#include "tools/datafiles/text_layout.h"

namespace orvane::datafiles {
namespace {

constexpr uint8_t kDefaultFrameStyle = 2;
constexpr uint8_t kDefaultFrameAttribute = 2;  // the viewer draws in attribute 2
constexpr int kMaxAttribute = 5;

std::string Hex(uint32_t n) {
  char s[12];
  std::snprintf(s, sizeof s, "%04X", n);
  return s;
}

const KindInfo& HelpKind() {
  return *FindKind(int16_t{LibraryKindHelp});
}

// A frame takes one row or column on each side, so both dimensions of the window lose 2.
int FrameThickness(int style) {
  return style != 0 ? 2 : 0;
}

std::string Size(int rows, int columns) {
  return std::to_string(rows) + " rows by " + std::to_string(columns) + " columns";
}

// Why the bytes of a page text cannot be shown, or empty when they can.
std::string TextBytesFault(const std::string& text) {
  // Read as unsigned so that bytes from 0x80 up pass; as negative chars they would compare below
  // 0x20 and be refused.
  for (unsigned char c : text) {
    if (c < 0x20 && c != '\n') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", c);
      return std::string("the text holds the control byte \\x") + hex + "; only \\n breaks a line";
    }
  }
  return "";
}

// The window a page gets when its source gives no size: as wide as its
// longest line plus the column the writer keeps free, as tall as its rows.
void AutoSize(const std::string& text, int thickness, int& height, int& width) {
  std::size_t longest = 0, start = 0;
  // Runs one step past the last character so that the last line, which has no newline after it, is
  // measured too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      longest = std::max(longest, i - start);
      start = i + 1;
    }
  }
  // Breaking at one column more than the longest line leaves the free column. A longest line of 4
  // characters gives an inner width of 5 and, inside a frame, a window 7 wide.
  std::size_t inner = longest + 1;
  height = static_cast<int>(BreakLines(text, inner).size()) + thickness;
  width = static_cast<int>(inner) + thickness;
}

// What a page line of the source sets; unset fields take their defaults.
struct PageKeys {
  // An empty optional means the setting was left out, which differs from a given 0: 'size 0 0' is
  // refused, while no size at all makes ResolveWindow fit the window to the text.
  std::optional<std::pair<int, int>> frame, size, virtualSize, at;
  std::optional<int> cursor, titleAttribute;
  bool direct = false;
};

// Accepts decimal digits only, so signs and hex are refused. The limit of three digits keeps the
// sum at 999 or less before the range test.
bool ParseByte(const std::string& word, int& value) {
  if (word.empty() || word.size() > 3) return false;
  value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 255;
}

// Reads the settings after the word 'page' in any order, each at most once. It checks only the
// form and that each number fits a byte; whether the values make a usable window is left to
// ResolveWindow and CheckHelpPage.
bool ParsePageKeys(const Source& source, const SourceLine& line, PageKeys& keys,
                   Diagnostic& error) {
  std::set<std::string> given;
  std::size_t i = 1;
  // Takes the next count tokens as numbers and moves i, which it shares with the loop below, past
  // them. The loop therefore next sees a setting name again.
  auto values = [&](const std::string& key, int count, int* out) {
    for (int k = 0; k < count; ++k) {
      if (i >= line.tokens.size() || line.tokens[i].kind != Token::Kind::Word ||
          !ParseByte(line.tokens[i].value, out[k])) {
        return Refuse(source, line.number,
                      "'" + key + "' takes " + std::to_string(count) + " decimal number" +
                          (count > 1 ? "s" : "") + " of 0 to 255",
                      error);
      }
      ++i;
    }
    return true;
  };
  while (i < line.tokens.size()) {
    const Token& t = line.tokens[i++];
    if (t.kind != Token::Kind::Word) {
      return Refuse(source, line.number,
                    "page text goes on the lines after 'page', one quoted line each", error);
    }
    // The names already seen are kept apart from keys, so a repeated 'direct', which has no value
    // to compare, is caught as well.
    if (!given.insert(t.value).second) {
      return Refuse(source, line.number, "'" + t.value + "' is given twice", error);
    }
    int v[2] = {0, 0};
    if (t.value == "frame" || t.value == "size" || t.value == "virtual" || t.value == "at") {
      if (!values(t.value, 2, v)) return false;
      std::pair<int, int> p{v[0], v[1]};
      if (t.value == "frame") keys.frame = p;
      if (t.value == "size") keys.size = p;
      if (t.value == "virtual") keys.virtualSize = p;
      if (t.value == "at") keys.at = p;
    } else if (t.value == "cursor" || t.value == "title-attribute") {
      if (!values(t.value, 1, v)) return false;
      (t.value == "cursor" ? keys.cursor : keys.titleAttribute) = v[0];
    } else if (t.value == "direct") {
      keys.direct = true;
    } else {
      return Refuse(source, line.number,
                    "unknown page setting '" + t.value +
                        "' (frame, size, virtual, direct, cursor, title-attribute, at)",
                    error);
    }
  }
  return true;
}

// Fills in the page's window from its settings and text.
bool ResolveWindow(const PageKeys& keys, HelpPage& page, std::string& reason) {
  auto& w = page.window;
  auto frame = keys.frame.value_or(std::pair<int, int>{kDefaultFrameStyle, kDefaultFrameAttribute});
  int thickness = FrameThickness(frame.first);
  int height, width;
  if (keys.size) {
    height = keys.size->first;
    width = keys.size->second;
    // Checked before the subtraction below. A framed window 1 row high would otherwise get an
    // inner height of -1, stored as 255 in a byte.
    if (height <= thickness || width <= thickness) {
      reason = "a window of " + Size(height, width) + " has no room inside its frame";
      return false;
    }
  } else {
    AutoSize(page.text, thickness, height, width);
    // This must come before the values are cut down to bytes. A text needing 300 columns would be
    // stored as 44 and could then look like a window that fits.
    if (height > HelpScreenRows || width > HelpScreenColumns) {
      reason = "the text needs a window of " + Size(height, width) + "; the screen holds " +
               Size(HelpScreenRows, HelpScreenColumns);
      return false;
    }
  }
  // Left unset, the virtual screen equals the area inside the frame, the smallest size
  // CheckHelpPage allows and the only one for a direct page.
  auto virtualSize =
      keys.virtualSize.value_or(std::pair<int, int>{height - thickness, width - thickness});
  auto at = keys.at.value_or(std::pair<int, int>{0, 0});
  w[PageTop] = static_cast<uint8_t>(at.first);
  w[PageLeft] = static_cast<uint8_t>(at.second);
  w[PageHeight] = static_cast<uint8_t>(height);
  w[PageWidth] = static_cast<uint8_t>(width);
  w[PageVirtualRows] = static_cast<uint8_t>(virtualSize.first);
  w[PageVirtualColumns] = static_cast<uint8_t>(virtualSize.second);
  w[PageCursorVisible] = static_cast<uint8_t>(keys.cursor.value_or(0));
  w[PageFrameStyle] = static_cast<uint8_t>(frame.first);
  w[PageFrameAttribute] = static_cast<uint8_t>(frame.second);
  // No page setting controls this; CheckHelpPage refuses a page with any other value.
  w[PageSaveUnder] = 1;
  w[PageDirect] = keys.direct ? 1 : 0;
  w[PageTitleAttribute] = static_cast<uint8_t>(keys.titleAttribute.value_or(0));
  return true;
}

// The page line that restates a window: only what differs from the defaults.
std::string PageLine(const HelpPage& page) {
  const auto& w = page.window;
  std::string line = "page";
  auto pair = [](const char* key, int a, int b) {
    return std::string(" ") + key + " " + std::to_string(a) + " " + std::to_string(b);
  };
  if (w[PageFrameStyle] != kDefaultFrameStyle || w[PageFrameAttribute] != kDefaultFrameAttribute) {
    line += pair("frame", w[PageFrameStyle], w[PageFrameAttribute]);
  }
  int thickness = FrameThickness(w[PageFrameStyle]);
  int height, width;
  // Repeats the calculation the compiler would make without a size setting. The size is printed
  // only if the stored window differs from that result in either dimension.
  AutoSize(page.text, thickness, height, width);
  if (height != w[PageHeight] || width != w[PageWidth]) {
    line += pair("size", w[PageHeight], w[PageWidth]);
  }
  // Compared with the stored height and width, not the automatic ones, since ResolveWindow derives
  // the default virtual size from whichever window size it ends up with.
  if (w[PageVirtualRows] != w[PageHeight] - thickness ||
      w[PageVirtualColumns] != w[PageWidth] - thickness) {
    line += pair("virtual", w[PageVirtualRows], w[PageVirtualColumns]);
  }
  if (w[PageDirect] != 0) line += " direct";
  if (w[PageCursorVisible] != 0) line += " cursor " + std::to_string(w[PageCursorVisible]);
  if (w[PageTitleAttribute] != 0) {
    line += " title-attribute " + std::to_string(w[PageTitleAttribute]);
  }
  if (w[PageTop] != 0 || w[PageLeft] != 0) line += pair("at", w[PageTop], w[PageLeft]);
  return line;
}

// A page whose text lines are still being collected. Its settings wait too, because an automatic
// size needs the whole text. The line number lets faults found at the end point back at the 'page'
// line.
struct PendingPage {
  int line;
  PageKeys keys;
  std::vector<std::string> lines;
};

// A topic that may still get pages; it enters the HelpFile only when finishTopic closes it.
struct PendingTopic {
  int line;
  uint16_t index;
  std::vector<HelpPage> pages;
};

}  // namespace

// Holds the rules a page must meet in either direction: CompileHelp calls it for each finished
// page and ReadHelp for each stored one. The order matters, since the later tests subtract the
// frame from sizes already known to be large enough.
bool CheckHelpPage(const HelpPage& page, std::string& reason) {
  const auto& w = page.window;
  auto attribute = [&](const char* what, int v) {
    if (v <= kMaxAttribute) return true;
    reason = std::string(what) + " " + std::to_string(v) + "; attribute indexes are 0 to 5";
    return false;
  };
  // Comes before FrameThickness is used, which would count any other non-zero style as a frame of
  // 2.
  if (w[PageFrameStyle] > 2) {
    reason = "frame style " + std::to_string(w[PageFrameStyle]) + "; 0 (none), 1 or 2";
    return false;
  }
  if (!attribute("frame attribute", w[PageFrameAttribute]) ||
      !attribute("title attribute", w[PageTitleAttribute])) {
    return false;
  }
  if (w[PageCursorVisible] > 1 || w[PageDirect] > 1) {
    reason = "the cursor and direct flags are 0 or 1";
    return false;
  }
  if (w[PageSaveUnder] != 1) {
    reason = "save-under " + std::to_string(w[PageSaveUnder]) +
             "; a help page must save the screen beneath it (1), or closing it leaves it shown";
    return false;
  }
  int thickness = FrameThickness(w[PageFrameStyle]);
  int height = w[PageHeight], width = w[PageWidth];
  if (height > HelpScreenRows || width > HelpScreenColumns) {
    reason = "a window of " + Size(height, width) + " does not fit the screen of " +
             Size(HelpScreenRows, HelpScreenColumns);
    return false;
  }
  // Applies without a frame too: the thickness is then 0, so a height or width of 0 is refused and
  // the inner area has at least one row and column.
  if (height <= thickness || width <= thickness) {
    reason = "a window of " + Size(height, width) + " has no room inside its frame";
    return false;
  }
  int innerRows = height - thickness, innerColumns = width - thickness;
  int virtualRows = w[PageVirtualRows], virtualColumns = w[PageVirtualColumns];
  if (w[PageDirect] != 0) {
    // The viewer blanks the virtual size, which for a direct window lands
    // on the screen inside the frame.
    if (virtualRows != innerRows || virtualColumns != innerColumns) {
      reason = "a direct page's virtual size (" + Size(virtualRows, virtualColumns) +
               ") must equal its inner area (" + Size(innerRows, innerColumns) + ")";
      return false;
    }
  } else if (virtualRows < innerRows || virtualColumns < innerColumns) {
    reason = "the virtual screen of " + Size(virtualRows, virtualColumns) +
             " is smaller than the inner area of " + Size(innerRows, innerColumns);
    return false;
  }
  if (page.text.empty()) {
    reason = "a page needs text";
    return false;
  }
  // The length field in the page head has 16 bits, so a longer text could not be recorded.
  if (page.text.size() > 0xFFFF) {
    reason = "a page text holds at most 65535 bytes";
    return false;
  }
  // This also clears reason when the bytes are fine, so reason is empty again before the row
  // checks.
  reason = TextBytesFault(page.text);
  if (!reason.empty()) return false;
  // The writer breaks at the virtual width (the inner width of a direct
  // window) and stops at the last inner row; only the inner area is seen.
  std::size_t lineWidth = w[PageDirect] != 0 ? innerColumns : virtualColumns;
  std::vector<BrokenLine> rows = BreakLines(page.text, lineWidth);
  // Rows are counted after breaking, so a single long line can fail here although the text holds
  // no newline.
  if (rows.size() > static_cast<std::size_t>(innerRows)) {
    reason = "the text takes " + std::to_string(rows.size()) +
             " rows as the window writes it; the window shows " + std::to_string(innerRows);
    return false;
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A virtual screen may be wider than the window, so breaking at its width does not keep a row
    // within view. With 20 inner columns and 40 virtual ones, a row of 30 characters is refused.
    if (rows[r].length > static_cast<std::size_t>(innerColumns)) {
      reason = "row " + std::to_string(r + 1) + " of the text holds " +
               std::to_string(rows[r].length) + " characters; the window shows " +
               std::to_string(innerColumns);
      return false;
    }
  }
  return true;
}

bool CompileHelp(const Source& source, std::vector<uint8_t>& out, Diagnostic& error) {
  HeaderSource header;
  if (!ReadHeaderLines(source, header, error)) return false;
  HelpFile file;
  std::optional<uint32_t> count;
  int countLine = 0;
  std::optional<PendingTopic> topic;
  std::optional<PendingPage> page;

  auto finishPage = [&]() {
    if (!page) return true;
    HelpPage done;
    for (std::size_t k = 0; k < page->lines.size(); ++k) {
      if (k > 0) done.text += '\n';
      done.text += page->lines[k];
    }
    if (done.text.empty()) return Refuse(source, page->line, "the page has no text lines", error);
    std::string reason;
    if (!ResolveWindow(page->keys, done, reason) || !CheckHelpPage(done, reason)) {
      return Refuse(source, page->line, reason, error);
    }
    topic->pages.push_back(std::move(done));
    page.reset();
    return true;
  };
  auto finishTopic = [&]() {
    if (!topic) return true;
    if (!finishPage()) return false;
    if (topic->pages.empty()) {
      return Refuse(source, topic->line,
                    "topic " + Hex(topic->index) + " has no pages (leave out a topic without help)",
                    error);
    }
    file.topics[topic->index] = std::move(topic->pages);
    topic.reset();
    return true;
  };

  for (std::size_t i = header.bodyStart; i < source.lines.size(); ++i) {
    const SourceLine& line = source.lines[i];
    const Token& first = line.tokens[0];
    if (first.kind == Token::Kind::Text) {
      if (!page) {
        return Refuse(source, line.number, "page text outside a page: start one with 'page'",
                      error);
      }
      if (line.tokens.size() != 1) {
        return Refuse(source, line.number, "a text line holds one quoted text", error);
      }
      if (first.value.find('\0') != std::string::npos) {
        return Refuse(source, line.number, "a page text may not hold \\x00", error);
      }
      std::string fault = TextBytesFault(first.value);
      if (!fault.empty()) return Refuse(source, line.number, fault, error);
      page->lines.push_back(first.value);
      continue;
    }
    if (first.value == "topics") {
      uint32_t n;
      if (count) return Refuse(source, line.number, "the topic count is given twice", error);
      if (topic || !file.topics.empty()) {
        return Refuse(source, line.number, "'topics' goes before the first topic", error);
      }
      if (line.tokens.size() != 2 || line.tokens[1].kind != Token::Kind::Word ||
          !ParseHex(line.tokens[1].value, n, 4) || n == 0 || n > MaxHelpTopics) {
        return Refuse(source, line.number, "expected: topics <hex count, 1 to 8000>", error);
      }
      count = n;
      countLine = line.number;
      continue;
    }
    if (first.value == "topic") {
      if (!finishTopic()) return false;
      uint32_t n;
      if (line.tokens.size() != 2 || line.tokens[1].kind != Token::Kind::Word ||
          !ParseHex(line.tokens[1].value, n, 4) || n >= MaxHelpTopics) {
        return Refuse(source, line.number, "expected: topic <hex index, 0 to 7FFF>", error);
      }
      if (file.topics.count(static_cast<uint16_t>(n)) != 0) {
        return Refuse(source, line.number, "topic " + Hex(n) + " is given twice", error);
      }
      topic = PendingTopic{line.number, static_cast<uint16_t>(n), {}};
      continue;
    }
    if (first.value == "page") {
      if (!topic) return Refuse(source, line.number, "a page before the first topic", error);
      if (!finishPage()) return false;
      page = PendingPage{line.number, {}, {}};
      if (!ParsePageKeys(source, line, page->keys, error)) return false;
      continue;
    }
    return Refuse(source, line.number,
                  "'" + first.value + "': expected topics, topic, page or a quoted text line",
                  error);
  }
  if (!finishTopic()) return false;
  if (file.topics.empty()) {
    return Refuse(source, source.lines[0].number, "the source holds no topics", error);
  }
  uint32_t highest = file.topics.rbegin()->first;
  if (count && highest >= *count) {
    return Refuse(source, countLine,
                  "topic " + Hex(highest) + " is not below the topic count " + Hex(*count), error);
  }
  uint32_t topics = count.value_or(highest + 1);

  std::size_t base = WriteHeader(*header.kind, header.preamble, out);
  Put16(out, topics);
  out.resize(out.size() + 4 * topics, 0);
  // Pages in topic order, each topic's pages in a row, chained both ways.
  for (const auto& [index, pages] : file.topics) {
    Set32(out, base + 2 + 4 * index, static_cast<uint32_t>(out.size() - base));
    uint32_t previous = 0;
    for (std::size_t k = 0; k < pages.size(); ++k) {
      const HelpPage& p = pages[k];
      uint32_t here = static_cast<uint32_t>(out.size() - base);
      uint32_t next =
          k + 1 < pages.size() ? here + HelpPageHeadSize + static_cast<uint32_t>(p.text.size()) : 0;
      Put32(out, next);
      Put32(out, previous);
      out.insert(out.end(), p.window.begin(), p.window.end());
      Put16(out, 0);
      Put16(out, static_cast<uint32_t>(p.text.size()));
      out.insert(out.end(), p.text.begin(), p.text.end());
      previous = here;
    }
  }
  return true;
}

bool ReadHelp(std::span<const uint8_t> bytes, HelpFile& file, Diagnostic& error) {
  int32_t base;
  if (!ReadHeaderBytes(bytes, HelpKind(), base, file.preamble, error)) return false;
  ByteReader reader(bytes);
  file.topics.clear();
  uint32_t count;
  if (!reader.U16(base, count)) return Refuse(error, "the file ends inside the topic count");
  if (count == 0) return Refuse(error, "the help file holds no topics");
  if (count > MaxHelpTopics) {
    return Refuse(error, "a topic count of " + Hex(count) + " is more than topic numbers address");
  }
  file.topicCount = static_cast<uint16_t>(count);
  uint64_t indexEnd = 2 + uint64_t{4} * count;
  if (!reader.Has(base, indexEnd)) {
    return Refuse(error,
                  "the topic index of " + Hex(count) + " entries runs past the end of the file");
  }
  std::map<uint32_t, std::vector<HelpPage>> chains;  // by first offset, read once each
  for (uint32_t index = 0; index < count; ++index) {
    uint32_t first;
    reader.U32(base + 2 + 4 * uint64_t{index}, first);
    if (first == 0) continue;
    if (auto known = chains.find(first); known != chains.end()) {
      file.topics[static_cast<uint16_t>(index)] = known->second;
      continue;
    }
    const std::string topic = "topic " + Hex(index);
    std::vector<HelpPage> pages;
    std::set<uint32_t> seen;
    uint32_t previous = 0;
    for (uint32_t offset = first; offset != 0;) {
      std::string who = "page " + std::to_string(pages.size() + 1) + " of " + topic + " (offset " +
                        Hex(offset) + ")";
      if (!seen.insert(offset).second) {
        return Refuse(
            error, "the page chain of " + topic + " runs in a cycle back to offset " + Hex(offset));
      }
      if (offset < indexEnd) return Refuse(error, who + " points into the topic index");
      uint64_t at = uint64_t(base) + offset;
      if (!reader.Has(at, HelpPageHeadSize))
        return Refuse(error, who + " runs past the end of the file");
      uint32_t next, back, title, length;
      reader.U32(at, next);
      reader.U32(at + 4, back);
      reader.U16(at + 20, title);
      reader.U16(at + 22, length);
      if (back != previous) {
        return Refuse(error, "the page chain of " + topic + " is broken: " + who +
                                 " names offset " + Hex(back) + " as its previous page, not " +
                                 Hex(previous));
      }
      if (title != 0) {
        return Refuse(error, who + " has the title field " + Hex(title) + "; help pages hold 0");
      }
      if (!reader.Has(at + HelpPageHeadSize, length)) {
        return Refuse(error, who + ": its text of " + std::to_string(length) +
                                 " bytes runs past the end of the file");
      }
      HelpPage page;
      for (int k = 0; k < PageWindowFields; ++k) page.window[k] = bytes[at + 8 + k];
      page.text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + HelpPageHeadSize),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + HelpPageHeadSize + length));
      std::string reason;
      if (!CheckHelpPage(page, reason)) return Refuse(error, who + ": " + reason);
      pages.push_back(std::move(page));
      previous = offset;
      offset = next;
    }
    chains[first] = pages;
    file.topics[static_cast<uint16_t>(index)] = std::move(pages);
  }
  if (file.topics.empty())
    return Refuse(error, "the help file holds no help: every index entry is 0");
  return true;
}

bool DecompileHelp(std::span<const uint8_t> bytes, std::string& text, Diagnostic& error) {
  HelpFile file;
  if (!ReadHelp(bytes, file, error)) return false;
  text =
      "# Help file. 'topic <hex index>' starts a topic; each 'page' line starts one\n"
      "# of its pages, and the quoted lines after it are the page's text, one line\n"
      "# each. A page window is sized to its text unless its page line says more.\n";
  text += HeaderText(HelpKind(), file.preamble);
  uint32_t highest = file.topics.empty() ? 0 : file.topics.rbegin()->first;
  // CompileHelp takes the highest topic plus one when no count is given, so the line is needed
  // only for another count. A count of 10 hex with 7 as the highest topic is written as 'topics
  // 0010'.
  if (file.topics.empty() || file.topicCount != highest + 1) {
    text += "topics " + Hex(file.topicCount) + "\n";
  }
  for (const auto& [index, pages] : file.topics) {
    text += "\ntopic " + Hex(index) + "\n";
    for (const HelpPage& page : pages) {
      text += PageLine(page) + "\n";
      std::size_t start = 0;
      // Goes one step past the end to write the last line. Empty lines come out as empty quotes,
      // which keeps blank rows when the source is compiled again.
      for (std::size_t i = 0; i <= page.text.size(); ++i) {
        if (i == page.text.size() || page.text[i] == '\n') {
          text += QuoteText(std::string_view(page.text).substr(start, i - start)) + "\n";
          start = i + 1;
        }
      }
    }
  }
  return true;
}

bool SummariseHelp(std::span<const uint8_t> bytes, std::string& summary, Diagnostic& error) {
  HelpFile file;
  if (!ReadHelp(bytes, file, error)) return false;
  std::size_t pages = 0;
  // Counts pages per topic, so a chain shared by two topics is counted twice.
  for (const auto& [index, list] : file.topics) pages += list.size();
  summary = "help file 1.0, " + std::to_string(file.topicCount) + " topics (" +
            std::to_string(file.topics.size()) + " with help), " + std::to_string(pages) + " pages";
  return true;
}

}  // namespace orvane::datafiles
