#pragma once
// A fit record with values no fit gives, to see that a call left it as it was.
#include <gtest/gtest.h>

#include "charttools/LineFit.h"

namespace varnel::test {

inline const TLineFit kUntouched{-7, -8, -9};

inline void ExpectUntouched(const TLineFit& f) {
  EXPECT_EQ(f.A, kUntouched.A);
  EXPECT_EQ(f.B, kUntouched.B);
  EXPECT_EQ(f.Err, kUntouched.Err);
}

}  // namespace varnel::test
