/*
 * Checks which addresses may go to a browser and how they get there. The first test runs a table
 * of allowed and refused addresses past the filter and requires open to return -1 for the refused
 * ones. The second starts a real child process in a scratch folder and looks for the file it
 * leaves.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/WebBrowser.h"

namespace {

TEST(WebBrowserTest, OnlyWebAddressesAndTheReadmeAreOpened) {
    const struct {
        const char* address;
        bool allowed;
    } table[] = {
        {"http://127.0.0.1:8080/zrk/onlinehelp.php", true},
        {"https://example.invalid/zrk/careertable.php", true},
        {"./readme.htm", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"--new-window", false},
        {"readme.htm", false},
        {"./readme.htm; rm -rf x", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : table) {
        EXPECT_EQ(WebBrowser::isAllowedAddress(c.address), c.allowed) << c.address;
        if (!c.allowed) {
            EXPECT_EQ(WebBrowser::open(c.address), -1) << c.address;
        }
    }
}

// The address reaches the program as one argument, untouched by any shell:
// with "touch" as the browser, the readme address becomes a file name.
TEST(WebBrowserTest, BrowserGetsTheAddressAsItsOneArgument) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zrk-web-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(pattern);
    const UString previous = WebBrowser::command;
    WebBrowser::command = "touch";
    const pid_t child = WebBrowser::open("./readme.htm");
    // Restored before the first check on the child, so a failed ASSERT does not leave "touch" set
    // for later tests.
    WebBrowser::command = previous;
    ASSERT_GT(child, 0);
    int status = 0;
    // The file is sure to exist only once the child has ended.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists("readme.htm"));
    std::filesystem::current_path(saved);
    std::filesystem::remove_all(pattern);
}

}  // namespace
