// The JVM ignores SIGPIPE, so the lines see a broken pipe as a write's error, never as a
// signal; the tests run the same way.
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
