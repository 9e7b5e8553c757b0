// messages/numbers.h is the one list of the numbers the program uses: each
// is defined there once, under a name of its kind, and numbers_in_use.h,
// against which the data file tests check the built files, holds exactly
// the header's numbers.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "numbers_in_use.h"

namespace orvane {
namespace {

struct Defined {
  std::string type, name;
  int value;
  int line;
};

// Every constant of the header; a constexpr line of another form fails, so
// that no number can hide from the checks below.
std::vector<Defined> ReadHeader() {
  std::ifstream in(ORVANE_SOURCE_DIR "/messages/numbers.h");
  EXPECT_TRUE(in.is_open());
  static const std::regex constant(
      R"(constexpr (MessageNumber|ErrorNumber|HelpTopic) (\w+) = (0x[0-9A-F]{4}|[0-9]+);.*)");
  std::vector<Defined> defined;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (!text.starts_with("constexpr")) continue;
    std::smatch m;
    if (!std::regex_match(text, m, constant)) {
      ADD_FAILURE() << "numbers.h:" << line << ": not a number of the list: " << text;
      continue;
    }
    defined.push_back({m[1], m[2], std::stoi(m[3], nullptr, 0), line});
  }
  return defined;
}

TEST(Numbers, EachIsDefinedOnceUnderANameOfItsKind) {
  const std::map<std::string, std::string> prefixes = {
      {"MessageNumber", "Message"}, {"ErrorNumber", "Error"}, {"HelpTopic", "Topic"}};
  std::map<std::string, std::map<int, std::string>> seen;  // type: value to name
  for (const Defined& d : ReadHeader()) {
    EXPECT_TRUE(d.name.starts_with(prefixes.at(d.type))) << d.name;
    EXPECT_LE(d.value, 0xFFFF) << d.name;
    auto [it, fresh] = seen[d.type].emplace(d.value, d.name);
    EXPECT_TRUE(fresh) << d.name << " and " << it->second << " define " << std::hex << d.value;
  }
  for (const auto& [type, prefix] : prefixes) EXPECT_FALSE(seen[type].empty()) << type;
}

TEST(Numbers, TheListsInUseHoldTheHeadersNumbers) {
  std::map<std::string, std::set<int>> listed;  // type: numbers
  for (const test::MessageInUse& m : test::kMessagesInUse) {
    EXPECT_TRUE(listed["MessageNumber"].insert(m.first).second) << std::hex << m.first;
  }
  for (const test::ErrorInUse& e : test::kErrorsInUse) {
    EXPECT_TRUE(listed["ErrorNumber"].insert(e.number).second) << std::hex << e.number;
  }
  for (HelpTopic topic : test::kTopicsInUse) {
    EXPECT_TRUE(listed["HelpTopic"].insert(topic).second) << std::hex << topic;
  }
  std::map<std::string, std::set<int>> defined;
  for (const Defined& d : ReadHeader()) {
    defined[d.type].insert(d.value);
    EXPECT_EQ(listed[d.type].count(d.value), 1u) << d.name << " is not in numbers_in_use.h";
  }
  for (const auto& [type, numbers] : listed) {
    for (int number : numbers) {
      EXPECT_EQ(defined[type].count(number), 1u)
          << type << " " << std::hex << number << " is listed but not in numbers.h";
    }
  }
  // The details are the error file's own, none of them a text the program names.
  for (const test::DetailInUse& d : test::kErrorDetails) {
    EXPECT_EQ(defined["MessageNumber"].count(d.number), 0u) << std::hex << d.number;
  }
}

}  // namespace
}  // namespace orvane
