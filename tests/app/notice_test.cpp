// The hourglass as a command and the searches it runs raise and take it down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/notice.h"
#include "tests/support/notices.h"

namespace {

// Each step: '(' opens a scope, ')' closes the innermost, '+' and '-' begin and end a spell;
// after each step the hourglass is up or down as `up` says ('1' or '0').
struct BusyCase {
  const char* what;
  const char* steps;
  const char* up;
  std::vector<bool> heard;  // what the indicator hears, in order
};

TEST(BusyState, ScopesAndSpellsTogetherKeepTheHourglassUpWhileEitherLasts) {
  const BusyCase cases[] = {
      {"nested scopes", "(())", "1110", {true, false}},
      {"a search's spell ending inside the command's scope", "(+-)", "1110", {true, false}},
      {"a spell left standing ends with the scope it began in", "((+))", "11110", {true, false}},
      {"a scope inside a spell", "+()-", "1110", {true, false}},
      {"a spell begun twice and ended once", "++-", "110", {true, false}},
      {"a scope made with show off does nothing", "x", "0", {}},
  };
  for (const BusyCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(morvane::IsBusy());
    morvane::test::BusyRecorder busy;
    std::vector<std::unique_ptr<morvane::BusyCursor>> scopes;
    const std::string steps = c.steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      switch (steps[i]) {
        case '(': scopes.push_back(std::make_unique<morvane::BusyCursor>()); break;
        case ')': scopes.pop_back(); break;
        case '+': morvane::ShowBusy(true); break;
        case '-': morvane::ShowBusy(false); break;
        case 'x': morvane::BusyCursor{false}; break;
      }
      EXPECT_EQ(morvane::IsBusy(), c.up[i] == '1') << "after step " << i;
    }
    EXPECT_EQ(busy.states, c.heard);
  }
}

}  // namespace
