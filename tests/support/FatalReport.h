#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

// The fatal report goes to standard output; death tests read standard error.
#define EXPECT_FATAL(statement, pattern)                                                         \
    EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), statement), ::testing::ExitedWithCode(255), \
                pattern)
