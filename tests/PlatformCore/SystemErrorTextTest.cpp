#include "SystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

// The system's words for an error, whichever strerror_r the C library has
// (the GNU one may answer with a text outside the buffer it is given), also
// when many threads ask at once.
TEST(SystemErrorText, GivesTheSystemsWordsOnEveryThread)
{
    const struct {
        int error;
        const char *words;
    } cases[] = {
        {ENOENT, "No such file or directory"},
        {ENOSPC, "No space left on device"},
        {EACCES, "Permission denied"},
        {987654, "Unknown error 987654"},
    };
    std::vector<std::thread> threads;
    std::vector<int> wrong(std::size(cases) * 4, 0);
    for (size_t i = 0; i < wrong.size(); ++i) {
        threads.emplace_back([&, i] {
            const auto &c = cases[i % std::size(cases)];
            for (int n = 0; n < 2000; ++n)
                wrong[i] += SystemErrorText::of(c.error) != QLatin1String(c.words);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (size_t i = 0; i < wrong.size(); ++i)
        EXPECT_EQ(wrong[i], 0) << cases[i % std::size(cases)].words;
}
