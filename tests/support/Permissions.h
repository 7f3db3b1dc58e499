#pragma once
// Cases about file permissions: root is not bound by them, so such a case cannot be shown
// when the tests run as root and is skipped with the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#define VARNEL_SKIP_AS_ROOT()                                                                \
  if (::geteuid() == 0)                                                                      \
  GTEST_SKIP() << "running as root, whom file permissions do not bind; run this test as an " \
                  "ordinary user to see the case"
