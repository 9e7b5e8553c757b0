#include "tools/datafiles/overlay_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "runtime/core/bytes.h"
#include "runtime/library_file/library_header.h"
#include "tools/datafiles/library_file.h"

namespace orvane::datafiles {
namespace {

// The image's size is stored in a 16-bit word, and entry offsets into it are 16-bit too.
constexpr std::size_t kMaxCodeSize = 0xFFFF;

const KindInfo& OverlayKind() {
  // FindKind cannot return null here, because the kind table has a row for overlays.
  return *FindKind(int16_t{LibraryKindOverlay});
}

// ---- Names for the comments of decompiled source -------------------------------

constexpr const char* kKeyNames[] = {
    "KeyLeave",     "KeyQuit",    "KeyRestore", "KeyBackspace", "KeyInsert",   "KeyDelete",
    "KeyEdit",      "KeyReturn",  "KeyHelp",    "KeyMark",      "KeyTab",      "KeyInsertMode",
    "KeyUp",        "KeyDown",    "KeyLeft",    "KeyRight",     "KeyTop",      "KeyBottom",
    "KeyLineStart", "KeyLineEnd", "KeyPageUp",  "KeyPageDown",  "KeyWordLeft", "KeyWordRight",
};

// Indexed by set number and shared by colour and mono; sets from 5 up get no remark.
constexpr const char* kSetUses[] = {
    "the editor's windows",         "start-up", "help and information boxes", "the error window",
    "alerts and the quit question",
};

// What the program draws with each line character position; null: nothing.
const char* LineRole(int position) {
  // Positions 12, 13, 16 to 25, 28 to 39 and 44 have no case and so get no role.
  switch (position) {
    case 0:
      return "horizontal, frame style 1; menu separators; unframed title rule";
    case 1:
      return "horizontal, frame style 2";
    case 2:
      return "vertical, frame style 1; menu margin; list column 1";
    case 3:
      return "vertical, frame style 2";
    case 4:
      return "top-left corner, frame style 1";
    case 5:
      return "top-right corner, frame style 1";
    case 6:
      return "bottom-left corner, frame style 1";
    case 7:
      return "bottom-right corner, frame style 1";
    case 8:
      return "top-left corner, frame style 2";
    case 9:
      return "top-right corner, frame style 2";
    case 10:
      return "bottom-left corner, frame style 2";
    case 11:
      return "bottom-right corner, frame style 2";
    case 14:
      return "right end of the title rule, frame style 1";
    case 15:
      return "left end of the title rule, frame style 1";
    case 26:
      return "right end of the title rule, frame style 2";
    case 27:
      return "left end of the title rule, frame style 2";
    case 40:
      return "list: more items above";
    case 41:
      return "list: more items below";
    case 42:
      return "list: more text to the left";
    case 43:
      return "list: more text to the right";
    default:
      return nullptr;
  }
}

// The code page 437 box-drawing characters B3 to DA, in order.
constexpr const char* kBoxNames[] = {
    "single vertical",
    "single vertical, single left",
    "single vertical, double left",
    "double vertical, single left",
    "double down, single left",
    "single down, double left",
    "double vertical, double left",
    "double vertical",
    "double down and left",
    "double up and left",
    "double up, single left",
    "single up, double left",
    "single down and left",
    "single up and right",
    "single up and horizontal",
    "single down and horizontal",
    "single vertical, single right",
    "single horizontal",
    "single cross",
    "single vertical, double right",
    "double vertical, single right",
    "double up and right",
    "double down and right",
    "double up and horizontal",
    "double down and horizontal",
    "double vertical, double right",
    "double horizontal",
    "double cross",
    "single up, double horizontal",
    "double up, single horizontal",
    "single down, double horizontal",
    "double down, single horizontal",
    "double up, single right",
    "single up, double right",
    "single down, double right",
    "double down, single right",
    "double vertical, single horizontal",
    "single vertical, double horizontal",
    "single up and left",
    "single down and right",
};

const char* GlyphName(uint8_t c) {
  // The table starts at B3, so C4 takes entry 0xC4 - 0xB3 = 17, "single horizontal". Its 40 names
  // have to stay in code order, one for each character, or the later ones shift.
  if (c >= 0xB3 && c <= 0xDA) return kBoxNames[c - 0xB3];
  switch (c) {
    case 0x10:
      return "triangle right";
    case 0x11:
      return "triangle left";
    case 0x18:
      return "arrow up";
    case 0x19:
      return "arrow down";
    case 0x1A:
      return "arrow right";
    case 0x1B:
      return "arrow left";
    case 0x1E:
      return "triangle up";
    case 0x1F:
      return "triangle down";
    case 0xB0:
      return "light shade";
    case 0xB1:
      return "medium shade";
    case 0xB2:
      return "dark shade";
    case 0xDB:
      return "full block";
    case 0xDC:
      return "lower half block";
    case 0xDD:
      return "left half block";
    case 0xDE:
      return "right half block";
    case 0xDF:
      return "upper half block";
    default:
      return nullptr;
  }
}

std::string Hex(uint32_t n, int digits) {
  char s[12];
  // digits is a minimum width filled with zeros: 1F with 4 digits gives 001F, while a larger
  // number is printed in full.
  std::snprintf(s, sizeof s, "%0*X", digits, n);
  return s;
}

std::string Number(int n) {
  char s[8];
  // Pads to two digits but does not cut: 7 gives 07 and set 120 gives 120.
  std::snprintf(s, sizeof s, "%02d", n);
  return s;
}

// ---- Source lines ------------------------------------------------------------------

// The tokens of a line before its trailing comment (a word starting with '#').
std::vector<Token> Body(const SourceLine& line) {
  std::vector<Token> tokens;
  for (const Token& t : line.tokens) {
    // Only a bare word starts a comment, so a quoted text such as "#1" stays a token.
    if (t.kind == Token::Kind::Word && t.value[0] == '#') break;
    tokens.push_back(t);
  }
  return tokens;
}

bool ParseDecimal(const Token& token, int maxValue, int& value) {
  // The limit of three digits keeps the sum at 999 or less, so it cannot overflow. Leading zeros
  // count as digits: 007 is accepted, 0007 is not.
  if (token.kind != Token::Kind::Word || token.value.empty() || token.value.size() > 3) {
    return false;
  }
  value = 0;
  for (char c : token.value) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= maxValue;
}

bool ParseByte(const Token& token, uint8_t& byte) {
  uint32_t v;
  // A quoted text is refused even if it reads like a number, and byte keeps its old value on
  // failure.
  if (token.kind != Token::Kind::Word || !ParseHex(token.value, v, 2)) return false;
  byte = static_cast<uint8_t>(v);
  return true;
}

// Why a label cannot be stored, or empty when it can. The pool ends at the
// first empty string, and the key list shows a label on one row.
std::string LabelProblem(const std::string& label) {
  // Shared by the compiler and the binary reader, so that a label taken from a binary can also be
  // compiled again.
  if (label.empty()) return "an empty label would end the label pool";
  if (label.find('\0') != std::string::npos) return "a label may not hold \\x00";
  if (label.find('\n') != std::string::npos) return "a label may not hold a line break (\\n)";
  if (label.size() > MaxKeyLabelLength) {
    return "label of " + std::to_string(label.size()) + " characters; the key list has room for " +
           std::to_string(MaxKeyLabelLength);
  }
  return "";
}

// Builds an OverlayFile from source lines. Line must be called for the body lines in order, and
// Finish once after the last; the file is fit to write only if all these calls return true, as a
// refused line can leave it partly filled. It keeps references to the source, the file and the
// diagnostic, which must outlive it. The current line's number and tokens are held in members, so
// that the handlers can share them and RefuseLine can name the line.
class OverlayCompiler {
 public:
  OverlayCompiler(const Source& source, OverlayFile& file, Diagnostic& error)
      : source_(source), file_(file), error_(error) {}

  bool Line(const SourceLine& line) {
    line_ = line.number;
    tokens_ = Body(line);
    // A line with nothing but a comment is accepted and changes nothing.
    if (tokens_.empty()) return true;
    const Token& head = tokens_[0];
    // The keyword has to be a bare word; a quoted one falls through to the refusal.
    if (head.kind == Token::Kind::Word) {
      if (head.value == "colour") return AttributeSet(file_.colour, "colour", "A");
      if (head.value == "mono") return AttributeSet(file_.mono, "mono", "B");
      if (head.value == "key") return Key();
      if (head.value == "line") return LineChar();
      if (head.value == "label") return Label();
      if (head.value == "entry") return Entry();
      if (head.value == "code") return Code();
    }
    return RefuseLine("expected a colour, mono, key, line, label, entry or code line");
  }

  // What can only be judged once every line is read.
  bool Finish() {
    // A missing line character has no source line to blame, so the number is cleared.
    line_ = 0;
    for (int p = 0; p < OverlayLineCharCount; ++p) {
      if (lineAt_[p] == 0) {
        return RefuseLine("line character " + Number(p) +
                          " is not given; positions 00 to 44 each need one");
      }
    }
    // Offsets are judged here because code lines may follow the entry lines that point into them.
    // With a 16-byte image, 000F passes and 0010 is refused. A slot with no entry line holds 0,
    // which passes with or without code, so a refusal here names a real line.
    for (int slot = 0; slot < OverlayEntryCount; ++slot) {
      uint16_t offset = file_.entries[slot];
      line_ = entryAt_[slot];
      if (file_.code.empty() && offset != 0) {
        return RefuseLine("entry " + Number(slot) + " points at " + Hex(offset, 4) +
                          " but the code image is empty");
      }
      if (!file_.code.empty() && offset >= file_.code.size()) {
        return RefuseLine("entry " + Number(slot) + " points at " + Hex(offset, 4) + ", past the " +
                          std::to_string(file_.code.size()) + "-byte code image");
      }
    }
    return true;
  }

 private:
  bool RefuseLine(const std::string& reason) { return Refuse(source_, line_, reason, error_); }

  // colour|mono <set number> and six attribute bytes.
  bool AttributeSet(std::vector<AttributeBytes>& table, const char* word, const char* name) {
    int number;
    AttributeBytes set;
    // Eight tokens are the word, the number and six bytes. The chain of conditions stops at the
    // first failure, and number is used only once ok has held throughout.
    bool ok = tokens_.size() == 8 && ParseDecimal(tokens_[1], 999, number);
    for (int i = 0; ok && i < OverlaySetSize; ++i) ok = ParseByte(tokens_[2 + i], set[i]);
    if (!ok) {
      return RefuseLine(std::string("expected: ") + word +
                        " <set number> and 6 attribute bytes in hexadecimal");
    }
    // Requiring the next free number refuses gaps and repeats alike. Colour and mono sets are
    // counted apart, so their lines may be mixed.
    if (number != static_cast<int>(table.size())) {
      return RefuseLine(std::string(word) + " set " + std::to_string(number) + " where set " +
                        std::to_string(table.size()) + " comes next (sets are numbered from 0)");
    }
    // Reached when a set numbered 127 follows sets 0 to 126: its number is the next one, but the
    // table is full.
    if (table.size() == OverlayMaxSets) {
      return RefuseLine(std::string("table ") + name + " holds at most 127 sets");
    }
    table.push_back(set);
    return true;
  }

  // key <number> [pass | pass=XX] <bytes...>
  bool Key() {
    int number;
    if (tokens_.size() < 2 || !ParseDecimal(tokens_[1], OverlayKeyCount - 1, number)) {
      return RefuseLine("expected: key <number 0 to 59> [pass] <bytes in hexadecimal>");
    }
    // The table of line numbers doubles as the record of what was given, so a repeat can be
    // refused with the place of the first.
    if (keyAt_[number] != 0) {
      return RefuseLine("key " + Number(number) + " is given twice (first on line " +
                        std::to_string(keyAt_[number]) + ")");
    }
    KeySequence key;
    std::size_t first = 2;
    // Any word that begins with "pass" is taken as the flag, so a misspelling gets the message
    // about the flag and not the one about bytes.
    if (first < tokens_.size() && tokens_[first].kind == Token::Kind::Word &&
        tokens_[first].value.rfind("pass", 0) == 0) {
      const std::string& flag = tokens_[first].value;
      // A plain pass stands for 1. In pass=XX the length test makes sure that a digit follows the
      // equals sign, and 00 is refused, since zero is the value that means no flag.
      uint32_t v = 1;
      if (flag != "pass" &&
          (flag.size() < 6 || flag[4] != '=' || !ParseHex(flag.substr(5), v, 2) || v == 0)) {
        return RefuseLine("'" + flag +
                          "': the flag is written pass, or pass=XX with XX from 01 to FF");
      }
      key.passThrough = static_cast<uint8_t>(v);
      ++first;
    }
    // What is left may be nothing: a key line with only a flag, or only a number, is valid and
    // gives a sequence of length 0.
    std::size_t count = tokens_.size() - first;
    // Must precede the loop, which writes to key.bytes without a check of its own.
    if (count > OverlayMaxSequenceLength) {
      return RefuseLine("key " + Number(number) + " has a sequence of " + std::to_string(count) +
                        " bytes; at most 6");
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!ParseByte(tokens_[first + i], key.bytes[i])) {
        return RefuseLine("'" + tokens_[first + i].value +
                          "' is not a byte in hexadecimal (00 to FF)");
      }
    }
    key.length = static_cast<uint8_t>(count);
    // The key is stored only after the whole line has parsed, so a refused line leaves the earlier
    // value in place.
    file_.keys[number] = key;
    keyAt_[number] = line_;
    return true;
  }

  // line <position> <character>
  bool LineChar() {
    int position;
    uint8_t c;
    if (tokens_.size() != 3 || !ParseDecimal(tokens_[1], OverlayLineCharCount - 1, position) ||
        !ParseByte(tokens_[2], c)) {
      return RefuseLine("expected: line <position 00 to 44> <character code in hexadecimal>");
    }
    if (lineAt_[position] != 0) {
      return RefuseLine("line character " + Number(position) + " is given twice (first on line " +
                        std::to_string(lineAt_[position]) + ")");
    }
    file_.lineChars[position] = c;
    // Finish looks for zeros in this table to find positions that were never given.
    lineAt_[position] = line_;
    return true;
  }

  // label <key number> "<text>", in key order from 0.
  bool Label() {
    int number;
    if (tokens_.size() != 3 || !ParseDecimal(tokens_[1], 999, number) ||
        tokens_[2].kind != Token::Kind::Text) {
      return RefuseLine("expected: label <key number> \"<text>\"");
    }
    // The binary stores labels without their key numbers, so a label's place in the list is its
    // key. A gap would move the later labels to the wrong keys.
    if (number != static_cast<int>(file_.labels.size())) {
      return RefuseLine("label for key " + std::to_string(number) + " where key " +
                        std::to_string(file_.labels.size()) +
                        " comes next (labels run from key 0 without gaps)");
    }
    // The number test above has passed by now, so this is reached only by a label for key 34 after
    // 34 labels.
    if (file_.labels.size() == OverlayMaxKeyLabels)
      return RefuseLine("at most 34 labels (keys 0 to 33)");
    std::string problem = LabelProblem(tokens_[2].value);
    if (!problem.empty()) return RefuseLine(problem);
    file_.labels.push_back(tokens_[2].value);
    return true;
  }

  // entry <slot> <offset in the code image>
  bool Entry() {
    int slot;
    uint32_t offset;
    // Only the form of the offset is checked here; whether it lies inside the image has to wait
    // for Finish.
    if (tokens_.size() != 3 || !ParseDecimal(tokens_[1], OverlayEntryCount - 1, slot) ||
        tokens_[2].kind != Token::Kind::Word || !ParseHex(tokens_[2].value, offset, 4)) {
      return RefuseLine("expected: entry <slot 00 to 22> <offset in hexadecimal>");
    }
    if (entryAt_[slot] != 0) {
      return RefuseLine("entry " + Number(slot) + " is given twice (first on line " +
                        std::to_string(entryAt_[slot]) + ")");
    }
    file_.entries[slot] = static_cast<uint16_t>(offset);
    entryAt_[slot] = line_;
    return true;
  }

  // code <bytes...>, appended to the image
  bool Code() {
    // An image can span many code lines, and their bytes are joined in source order.
    if (tokens_.size() < 2) return RefuseLine("expected: code <bytes in hexadecimal>");
    for (std::size_t i = 1; i < tokens_.size(); ++i) {
      uint8_t b;
      if (!ParseByte(tokens_[i], b)) {
        return RefuseLine("'" + tokens_[i].value + "' is not a byte in hexadecimal (00 to FF)");
      }
      // Tested for each byte before it is added, so that an image of exactly 65535 bytes is still
      // accepted.
      if (file_.code.size() == kMaxCodeSize)
        return RefuseLine("the code image holds at most 65535 bytes");
      file_.code.push_back(b);
    }
    return true;
  }

  const Source& source_;
  OverlayFile& file_;
  Diagnostic& error_;
  int line_ = 0;
  std::vector<Token> tokens_;
  // The source line of each entry given, 0 while not given.
  std::array<int, OverlayKeyCount> keyAt_{};
  std::array<int, OverlayLineCharCount> lineAt_{};
  std::array<int, OverlayEntryCount> entryAt_{};
};

// ---- Binary ------------------------------------------------------------------------

class OverlayReader {
 public:
  OverlayReader(std::span<const uint8_t> contents, Diagnostic& error)
      : reader_(contents), error_(error) {}

  bool Read(OverlayFile& file) {
    // The words are, in order: table A, key sequences, line characters, label pool, pool size,
    // entry table, code image, code size.
    uint32_t h[8];
    for (int i = 0; i < 8; ++i) {
      if (!reader_.U16(2 * i, h[i])) return RefuseLine("the file ends inside the offset header");
    }
    // Table B has no word of its own. The first call moves at past table A, and the second starts
    // there.
    uint64_t at = h[0];
    if (!Table(at, "table A (colour)", file.colour)) return false;
    if (!Table(at, "table B (monochrome)", file.mono)) return false;

    if (!Inside("the key sequence table", h[1], OverlayKeyCount * OverlayKeyEntrySize))
      return false;
    for (int k = 0; k < OverlayKeyCount; ++k) {
      uint64_t entry = h[1] + uint64_t{OverlayKeyEntrySize} * k;
      uint32_t flag, length;
      reader_.U8(entry, flag);
      reader_.U8(entry + 1, length);
      // The length comes from the file and has to be checked before the copy below, as key.bytes
      // has a fixed size.
      if (length > OverlayMaxSequenceLength) {
        return RefuseLine("key " + Number(k) + " has a sequence of " + std::to_string(length) +
                          " bytes; at most 6");
      }
      KeySequence& key = file.keys[k];
      key.passThrough = static_cast<uint8_t>(flag);
      key.length = static_cast<uint8_t>(length);
      // Only the bytes in use are copied; whatever fills the rest of the entry is dropped, and
      // WriteOverlay puts zeros there.
      for (uint32_t i = 0; i < length; ++i) key.bytes[i] = At(entry + 2 + i);
    }

    if (!Inside("the line character table", h[2], OverlayLineCharCount)) return false;
    for (int p = 0; p < OverlayLineCharCount; ++p) file.lineChars[p] = At(h[2] + p);

    if (!Labels(h[3], h[4], file.labels)) return false;

    if (!Inside("the entry table", h[5], OverlayEntryCount * OverlayEntrySize)) return false;
    for (int slot = 0; slot < OverlayEntryCount; ++slot) {
      uint32_t offset;
      // Takes the offset word alone. The segment word after it is ignored, and is written back as
      // zero.
      reader_.U16(h[5] + uint64_t{OverlayEntrySize} * slot, offset);
      file.entries[slot] = static_cast<uint16_t>(offset);
    }

    // Checked even when the size is 0, so the offset of an empty image also has to lie between the
    // offset header and the end of the file.
    if (!Inside("the code image", h[6], h[7])) return false;
    file.code.assign(reader_.Bytes().begin() + h[6], reader_.Bytes().begin() + h[6] + h[7]);
    for (int slot = 0; slot < OverlayEntryCount; ++slot) {
      uint16_t offset = file.entries[slot];
      // The same rule as in Finish: with no code an offset has to be 0, otherwise it has to be
      // below the size.
      if (h[7] == 0 ? offset != 0 : offset >= h[7]) {
        return RefuseLine("entry " + Number(slot) + " points at " + Hex(offset, 4) +
                          (h[7] == 0 ? " but the code image is empty"
                                     : ", past the " + std::to_string(h[7]) + "-byte code image"));
      }
    }
    return true;
  }

 private:
  // Sets the reason alone, as a binary has no line number to report.
  bool RefuseLine(const std::string& reason) {
    error_.reason = reason;
    return false;
  }

  uint8_t At(uint64_t at) const { return reader_.Bytes()[at]; }

  // A block of the file, by offset from the base: past the offset header and
  // within the file.
  bool Inside(const std::string& what, uint64_t at, uint64_t size) {
    // An offset of 0, as in an unset word, is caught here too, because the offset header itself
    // starts there.
    if (at < OverlayOffsetHeaderSize) {
      return RefuseLine(what + " at offset " + Hex(static_cast<uint32_t>(at), 4) +
                        " lies in the offset header");
    }
    if (!reader_.Has(at, size)) {
      return RefuseLine(what + " (offset " + Hex(static_cast<uint32_t>(at), 4) + ", " +
                        std::to_string(size) + " bytes) runs past the end of the file");
    }
    return true;
  }

  // A count byte of 0 to 127 and the sets; at moves past the table.
  bool Table(uint64_t& at, const std::string& name, std::vector<AttributeBytes>& table) {
    // The count byte has to be proved readable before it can tell how long the table is; the
    // second call then covers the whole table.
    if (!Inside(name, at, 1)) return false;
    uint32_t count = At(at);
    if (count > OverlayMaxSets) {
      return RefuseLine(name + " holds " + std::to_string(count) +
                        " sets; the loader takes 0 to 127");
    }
    if (!Inside(name, at, 1 + OverlaySetSize * uint64_t{count})) return false;
    table.resize(count);
    for (uint32_t s = 0; s < count; ++s) {
      for (int i = 0; i < OverlaySetSize; ++i) table[s][i] = At(at + 1 + OverlaySetSize * s + i);
    }
    // One count byte and 6 bytes a set: a table of 3 sets moves at on by 1 + 18 = 19.
    at += 1 + OverlaySetSize * uint64_t{count};
    return true;
  }

  // NUL-terminated labels ended by an empty string, all within the pool.
  bool Labels(uint64_t at, uint64_t size, std::vector<std::string>& labels) {
    // Even a pool without labels takes one byte, its closing empty string.
    if (size == 0)
      return RefuseLine("the key label pool has no bytes, not even the empty string that ends it");
    if (!Inside("the key label pool", at, size)) return false;
    uint64_t p = 0;
    for (;;) {
      if (p >= size) break;
      // A NUL where a label would start is the empty string that ends the pool. For the labels Esc
      // and F1 the pool is 4 + 3 + 1 = 8 bytes, and the end is found at p = 7. Bytes of the pool
      // after that point are not looked at.
      if (At(at + p) == 0) return true;
      std::string label;
      while (p < size && At(at + p) != 0) label += static_cast<char>(At(at + p++));
      // The label ran to the end of the pool without a NUL, so it is refused and not stored cut
      // short.
      if (p == size) break;
      ++p;
      if (labels.size() == OverlayMaxKeyLabels)
        return RefuseLine("the key label pool holds more than 34 labels");
      // The label is not empty and holds no NUL by the way it was collected, so only a line break
      // or its length can be at fault here.
      std::string problem = LabelProblem(label);
      if (!problem.empty())
        return RefuseLine("label " + Number(static_cast<int>(labels.size())) + ": " + problem);
      labels.push_back(label);
    }
    return RefuseLine("the key label pool is not ended by an empty string within its " +
                      std::to_string(size) + " bytes");
  }

  ByteReader reader_;
  Diagnostic& error_;
};

// Writes at an absolute position in out, not one counted from the base, and the two bytes must
// exist already. Only the low 16 bits of v are kept.
void SetWord(std::vector<uint8_t>& out, std::size_t at, std::size_t v) {
  PutLittle16(out.data() + at, static_cast<uint16_t>(v));
}

// ---- Source text -------------------------------------------------------------------

std::string Bytes(const uint8_t* bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) text += ' ';
    text += Hex(bytes[i], 2);
  }
  return text;
}

// At least one blank always follows, so that a comment never joins the
// last word of a long line.
std::string Padded(std::string text, std::size_t width) {
  // A text shorter than width is filled up to it, and any other grows by one blank: with a width
  // of 32, 28 characters become 32, and 32 become 33.
  text.resize(text.size() < width ? width : text.size() + 1, ' ');
  return text;
}

// Prints the overlay as source that the compiler can take back. Sets and labels appear in rising
// order because the compiler insists on it, and line characters appear in full because Finish
// demands all 45. Keys and entries that hold only zeros are left out.
std::string OverlaySource(const OverlayFile& file) {
  std::string text =
      "# Run-time overlay: attribute sets, key sequences, line characters and key\n"
      "# labels. Set, key, position and slot numbers are decimal; bytes hexadecimal.\n";
  text += HeaderText(OverlayKind(), file.preamble);

  text += "\n# Attribute sets: the bytes for index 0 to 5 of each set.\n";
  // The pairs hold pointers, so neither table is copied.
  for (const auto& [word, table] :
       {std::pair{"colour", &file.colour}, std::pair{"mono", &file.mono}}) {
    for (std::size_t s = 0; s < table->size(); ++s) {
      std::string line = std::string(word) + " " + Number(static_cast<int>(s)) + "  " +
                         Bytes((*table)[s].data(), OverlaySetSize);
      if (s < std::size(kSetUses)) line = Padded(line, 32) + "# " + kSetUses[s];
      text += line + "\n";
    }
  }

  text += "\n# Key sequences: key number, pass when an off key's bytes pass through, bytes.\n";
  for (int k = 0; k < OverlayKeyCount; ++k) {
    const KeySequence& key = file.keys[k];
    // The compiler leaves a key without a line at its default value, so leaving this one out loses
    // nothing as long as a default KeySequence has both fields at zero.
    if (key.length == 0 && key.passThrough == 0) continue;
    std::string line = "key " + Number(k);
    // Mirrors the reading in Key: 1 is written as plain pass, and another value such as 80 as
    // pass=80, so the exact byte survives.
    if (key.passThrough == 1) line += " pass";
    if (key.passThrough > 1) line += " pass=" + Hex(key.passThrough, 2);
    if (key.length > 0) line += "  " + Bytes(key.bytes.data(), key.length);
    // Names cover keys 0 to 23, while labels can reach key 33. A remark may therefore hold both,
    // either one, or neither.
    std::string comment = k < static_cast<int>(std::size(kKeyNames)) ? kKeyNames[k] : "";
    if (k < static_cast<int>(file.labels.size())) {
      comment += (comment.empty() ? "" : " ") + QuoteText(file.labels[k]);
    }
    if (!comment.empty()) line = Padded(line, 32) + "# " + comment;
    text += line + "\n";
  }

  text += "\n# Line characters: position and code page 437 character.\n";
  for (int p = 0; p < OverlayLineCharCount; ++p) {
    std::string line = "line " + Number(p) + " " + Hex(file.lineChars[p], 2);
    const char* glyph = GlyphName(file.lineChars[p]);
    const char* role = LineRole(p);
    if (glyph != nullptr || role != nullptr) {
      // With both known, the glyph comes first and a colon parts them. C4 at position 0 gives
      // "single horizontal: horizontal, frame style 1" and the rest of that role.
      line = Padded(line, 16) + "# " + (glyph ? glyph : "");
      if (role != nullptr) line += std::string(glyph ? ": " : "") + role;
    }
    text += line + "\n";
  }

  text += "\n# Key labels: the terminal's name for each key, in key order.\n";
  for (std::size_t k = 0; k < file.labels.size(); ++k) {
    text += "label " + Number(static_cast<int>(k)) + " " + QuoteText(file.labels[k]) + "\n";
  }

  bool entries = false;
  // The heading is written only if an entry or code follows it.
  for (uint16_t offset : file.entries) entries = entries || offset != 0;
  if (entries || !file.code.empty()) text += "\n# Entry table and code image.\n";
  for (int slot = 0; slot < OverlayEntryCount; ++slot) {
    if (file.entries[slot] != 0) {
      text += "entry " + Number(slot) + " " + Hex(file.entries[slot], 4) + "\n";
    }
  }
  // Sixteen bytes a line, the last line taking what is left: 40 bytes give lines of 16, 16 and 8.
  for (std::size_t i = 0; i < file.code.size(); i += 16) {
    std::size_t n = file.code.size() - i < 16 ? file.code.size() - i : 16;
    text += "code " + Bytes(file.code.data() + i, n) + "\n";
  }
  return text;
}

}  // namespace

bool CompileOverlay(const Source& source, std::vector<uint8_t>& out, Diagnostic& error) {
  HeaderSource header;
  if (!ReadHeaderLines(source, header, error)) return false;
  // ReadHeaderLines accepts any of the four kinds, so the kind still has to be checked here.
  if (header.kind->kind != LibraryKindOverlay) {
    return Refuse(source, source.lines[0].number, "not an overlay source", error);
  }
  OverlayFile file;
  file.preamble = header.preamble;
  OverlayCompiler compiler(source, file, error);
  for (std::size_t i = header.bodyStart; i < source.lines.size(); ++i) {
    if (!compiler.Line(source.lines[i])) return false;
  }
  if (!compiler.Finish()) return false;
  // out is first touched here, after all checks have passed, so a refused source leaves it as it
  // was.
  WriteOverlay(file, out);
  return true;
}

// Lays out the binary in one pass: the offset header is reserved as zeros, and each block's word
// is set just before the block is appended. It checks nothing itself and relies on an OverlayFile
// that already keeps the limits on counts and sizes.
void WriteOverlay(const OverlayFile& file, std::vector<uint8_t>& out) {
  std::size_t base = WriteHeader(OverlayKind(), file.preamble, out);
  out.resize(base + OverlayOffsetHeaderSize, 0);
  // Records the current end of out as the offset of the next block, so it must be called before
  // that block's first byte is added. Positions are worked out anew on each call, which keeps them
  // right when out grows and moves.
  auto mark = [&](int word) { SetWord(out, base + 2 * word, out.size() - base); };

  mark(0);  // table B follows table A directly
  for (const auto* table : {&file.colour, &file.mono}) {
    Put8(out, static_cast<uint32_t>(table->size()));
    for (const AttributeBytes& set : *table) out.insert(out.end(), set.begin(), set.end());
  }
  mark(1);
  for (const KeySequence& key : file.keys) {
    Put8(out, key.passThrough);
    Put8(out, key.length);
    // Unused places are filled with zeros so that every key takes the same room; the reader finds
    // key k by multiplying.
    for (int i = 0; i < OverlayMaxSequenceLength; ++i) Put8(out, i < key.length ? key.bytes[i] : 0);
  }
  mark(2);
  out.insert(out.end(), file.lineChars.begin(), file.lineChars.end());
  mark(3);
  std::size_t pool = out.size();
  for (const std::string& label : file.labels) {
    out.insert(out.end(), label.begin(), label.end());
    Put8(out, 0);
  }
  Put8(out, 0);  // the empty string that ends the pool
  // Byte 8 is word 4, the size of the pool. It counts the closing NUL, without which Labels would
  // refuse the pool.
  SetWord(out, base + 8, out.size() - pool);
  mark(5);
  for (uint16_t offset : file.entries) {
    Put16(out, offset);
    Put16(out, 0);  // segment word, set by the loader
  }
  mark(6);
  out.insert(out.end(), file.code.begin(), file.code.end());
  // Byte 14 is word 7, the size of the image. The image goes last, so its length does not affect
  // the offset of another block.
  SetWord(out, base + 14, file.code.size());
}

// Pass a fresh OverlayFile: labels are appended to those already in it, and a failure can leave it
// partly filled.
bool ReadOverlay(std::span<const uint8_t> bytes, OverlayFile& file, Diagnostic& error) {
  int32_t base;
  if (!ReadHeaderBytes(bytes, OverlayKind(), base, file.preamble, error)) return false;
  // The span is cut at the base because the stored offsets count from there.
  return OverlayReader(bytes.subspan(static_cast<std::size_t>(base)), error).Read(file);
}

bool DecompileOverlay(std::span<const uint8_t> bytes, std::string& text, Diagnostic& error) {
  OverlayFile file;
  if (!ReadOverlay(bytes, file, error)) return false;
  text = OverlaySource(file);
  return true;
}

bool SummariseOverlay(std::span<const uint8_t> bytes, std::string& summary, Diagnostic& error) {
  OverlayFile file;
  if (!ReadOverlay(bytes, file, error)) return false;
  int sequences = 0;
  // Counts keys that have bytes; a key with only a pass flag is not included.
  for (const KeySequence& key : file.keys) sequences += key.length > 0;
  std::vector<uint8_t> canonical;
  // Writing the parsed overlay again shows whether the file has the compiler's own layout. Blocks
  // in another order, gaps, trailing bytes or non-zero filler read well enough but make the two
  // differ.
  WriteOverlay(file, canonical);
  // The sizes are compared first because std::equal here takes its length from canonical alone and
  // could read past the end of a shorter bytes.
  bool same = canonical.size() == bytes.size() &&
              std::equal(canonical.begin(), canonical.end(), bytes.begin());
  summary = "run-time overlay 1.2, " + std::to_string(file.colour.size()) + " colour and " +
            std::to_string(file.mono.size()) + " monochrome attribute sets, " +
            std::to_string(sequences) + " key sequences, " + std::to_string(file.labels.size()) +
            " key labels, code image of " + std::to_string(file.code.size()) + " bytes" +
            (same ? "" : " (not in the compiler's layout: decompiling and compiling rewrite it)");
  return true;
}

}  // namespace orvane::datafiles
