#pragma once
// Runs varnel-batch's command in the test's own process, its two output streams kept.
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchCommand.h"

namespace varnel::test {

struct Ran {
  int code = -1;
  std::string out, err;
};

inline Ran Batch(std::initializer_list<std::string> args) {
  std::vector<std::string> all = {"varnel-batch"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<const char*> argv;
  for (const std::string& a : all) argv.push_back(a.c_str());
  std::ostringstream out, err;
  Ran r;
  r.code = BatchMain(static_cast<int>(argv.size()), argv.data(), out, err, false);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace varnel::test
