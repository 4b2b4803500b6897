// What a call printed on standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct Captured {
    std::string out, err;
};

template <class F>
Captured capture(F&& f) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    f();
    Captured c;
    c.out = testing::internal::GetCapturedStdout();
    c.err = testing::internal::GetCapturedStderr();
    return c;
}
