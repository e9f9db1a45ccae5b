// What the documentation says of the error messages against the core's
// tables: docs/bad-inputs.md names every message of each function and no
// other, each function's help quotes only its own messages (or pieces of
// them), and inzone's help quotes exactly what inzone.m raises. The texts live in the tables alone; this test keeps the documents to
// them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/inzone/inzone_input.h"
#include "core/softdata/soft_inputs.h"
#include "core/zonetest/zone_input.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(std::string(SOFTZONE_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every string between the two delimiters on one line.
std::vector<std::string> quoted(const std::string& line, char delimiter) {
  std::vector<std::string> found;
  std::size_t from = 0;
  while (true) {
    const std::size_t open = line.find(delimiter, from);
    if (open == std::string::npos) break;
    const std::size_t close = line.find(delimiter, open + 1);
    if (close == std::string::npos) break;
    found.push_back(line.substr(open + 1, close - open - 1));
    from = close + 1;
  }
  return found;
}

struct Function {
  std::string name;
  std::set<std::string> messages;
};

std::vector<Function> functions() {
  Function zone{"zonetest", {}};
  for (int r = 1; r < static_cast<int>(zonetest::ZoneRule::kRuleCount); ++r)
    zone.messages.insert(zonetest::zoneMessage(static_cast<zonetest::ZoneRule>(r)).text);
  std::vector<Function> all = {zone};
  for (auto f : {softdata::SoftFunction::kSoftdens, softdata::SoftFunction::kSoftstat}) {
    Function soft{f == softdata::SoftFunction::kSoftdens ? "softdens" : "softstat", {}};
    for (int r = 1; r < static_cast<int>(softdata::SoftRule::kRuleCount); ++r) {
      const auto rule = static_cast<softdata::SoftRule>(r);
      if (softdata::softHasRule(f, rule)) soft.messages.insert(softdata::softMessage(f, rule).text);
    }
    all.push_back(soft);
  }
  return all;
}

// The messages named in the error tables of docs/bad-inputs.md: the last
// column of the first table after each function's heading.
std::set<std::string> documentedMessages() {
  std::set<std::string> found;
  bool inErrors = false;
  for (const std::string& line : linesOf(readFile("docs/bad-inputs.md"))) {
    if (line.rfind("## ", 0) == 0) inErrors = true;
    if (line.rfind("Inputs that are not errors", 0) == 0) inErrors = false;
    if (!inErrors || line.rfind("| ", 0) != 0 || line.rfind("| bad input", 0) == 0) continue;
    const std::string last = line.substr(line.rfind('|', line.size() - 2));
    for (const std::string& q : quoted(last, '`')) found.insert(q);
  }
  return found;
}

TEST(DocumentedMessages, BadInputsNamesEveryMessageAndNoOther) {
  const std::set<std::string> documented = documentedMessages();
  std::set<std::string> all;
  for (const Function& f : functions()) {
    for (const std::string& m : f.messages) {
      EXPECT_EQ(documented.count(m), 1u) << f.name << ": \"" << m << "\" is not in docs/bad-inputs.md";
      all.insert(m);
    }
  }
  for (const std::string& d : documented)
    EXPECT_EQ(all.count(d), 1u) << "docs/bad-inputs.md names \"" << d << "\", which no table holds";
}

// In a help's "Errors" section each quoted text is one of the function's
// messages, the message after the function's name as Octave shows it, or a
// piece of a message (a text the help continues with "likewise" or "...").
TEST(DocumentedMessages, EachHelpQuotesItsOwnMessages) {
  for (const Function& f : functions()) {
    bool inErrors = false;
    int checked = 0;
    for (const std::string& line : linesOf(readFile("mex/" + f.name + "/" + f.name + ".m"))) {
      if (line.find("Errors") != std::string::npos) inErrors = true;
      if (line.find("Example") != std::string::npos) inErrors = false;
      if (!inErrors) continue;
      for (std::string q : quoted(line, '"')) {
        const std::string prefix = f.name + ": ";
        if (q.rfind(prefix, 0) == 0) q = q.substr(prefix.size());
        if (q.size() > 3 && q.compare(q.size() - 3, 3, "...") == 0) q.resize(q.size() - 3);
        bool known = false;
        for (const std::string& m : f.messages) known = known || m.find(q) != std::string::npos;
        EXPECT_TRUE(known) << f.name << " help quotes \"" << q << "\", not one of its messages";
        ++checked;
      }
    }
    EXPECT_GT(checked, 5) << f.name << ": no Errors section found";
  }
}

// inzone.m raises its own messages (inpolygon's texts where inpolygon's
// rules are its own) and passes on the module's: its help's Errors section
// quotes every message it raises and, of the others, only the module's.
TEST(DocumentedMessages, InzoneHelpQuotesTheMessagesItRaises) {
  const std::string code = readFile("mex/inzone_mex/inzone.m");
  std::set<std::string> raised;
  const std::regex call(R"(error \('softzone:inzone:\w+', 'inzone: ([^']*)'\))");
  for (auto m = std::sregex_iterator(code.begin(), code.end(), call); m != std::sregex_iterator(); ++m)
    raised.insert((*m)[1].str());
  EXPECT_GE(raised.size(), 3u) << "no error calls found in inzone.m";
  std::set<std::string> module;
  for (int r = 1; r < static_cast<int>(inzone::InzoneRule::kRuleCount); ++r)
    module.insert(inzone::inzoneMessage(static_cast<inzone::InzoneRule>(r)).text);

  std::set<std::string> quotedInHelp;
  bool inErrors = false;
  for (const std::string& line : linesOf(code)) {
    if (line.rfind("%   Errors", 0) == 0) inErrors = true;
    if (line.rfind("%   Example", 0) == 0) inErrors = false;
    if (!inErrors) continue;
    for (const std::string& q : quoted(line, '"')) {
      if (q == "inzone: " || q == "inzone_mex: ...") continue;
      EXPECT_TRUE(raised.count(q) == 1 || module.count(q) == 1)
          << "inzone help quotes \"" << q << "\", which neither inzone.m nor its module raises";
      quotedInHelp.insert(q);
    }
  }
  for (const std::string& m : raised)
    EXPECT_EQ(quotedInHelp.count(m), 1u) << "inzone.m raises \"" << m << "\", which its help does not quote";
}

}  // namespace
