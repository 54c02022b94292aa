#include "core/args.h"

#include <gtest/gtest.h>

#include <vector>

namespace q47 {
namespace {

struct ArgsCase {
  std::vector<const char*> args;  // without the program name
  std::optional<int> port;
};

TEST(Arguments, PortSelection) {
  const ArgsCase cases[] = {
      {{}, 1},          {{"1"}, 1},     {{"2"}, 2},          {{"2x"}, 2},
      {{" 2"}, 2},      {{"0"}, {}},    {{"3"}, {}},         {{"x"}, {}},
      {{""}, {}},       {{"-1"}, {}},   {{"5", "x"}, 1},     {{"2", "2", "2"}, 1},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"q47term"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(port_from_arguments(static_cast<int>(argv.size()), argv.data()), c.port)
        << "first argument: " << (c.args.empty() ? "(none)" : c.args[0]);
  }
}

}  // namespace
}  // namespace q47
