#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/WebBrowser.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Stand-in browsers in a scratch folder: "recorder" writes the arguments it
// was given, one per line, into "<its name>.args" and reports success;
// "failing" gives up at once; "lingering" stays open like a browser window;
// "absent" does not exist.
class WebBrowserTest : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        _saved = {WebBrowser::command, WebBrowser::fallback, WebBrowser::settleSeconds};
        WebBrowser::settleSeconds = 0.5;
        script("recorder", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"");
        script("fallback-recorder",
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"");
        script("failing", "touch \"$0.ran\"; exit 3");
        script("lingering", "sleep 5");
        use("absent", "absent");
    }

    void TearDown() override {
        WebBrowser::command = _saved.command;
        WebBrowser::fallback = _saved.fallback;
        WebBrowser::settleSeconds = _saved.settle;
        ScratchFolder::TearDown();
    }

    void script(const char* name, const char* body) {
        const fs::path file = root / name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        chmod(file.c_str(), 0755);
    }

    void use(const char* browser, const char* opener) {
        WebBrowser::command = (root / browser).c_str();
        WebBrowser::fallback = (root / opener).c_str();
    }

    std::string argsOf(const char* name) const {
        return readFile(root / (std::string(name) + ".args"));
    }

    struct {
        UString command, fallback;
        double settle;
    } _saved;
};

TEST_F(WebBrowserTest, OnlyWebAddressesAndTheReadmeAreOpened) {
    std::ofstream("readme.htm") << "<html></html>\n";
    use("recorder", "fallback-recorder");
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
        fs::remove(root / "recorder.args");
        EXPECT_EQ(WebBrowser::open(c.address), c.allowed) << c.address;
        EXPECT_EQ(fs::exists(root / "recorder.args"), c.allowed) << c.address;
    }
}

// The address reaches the browser as its one argument, untouched by any
// shell; the readme as the whole path of the file in the working folder.
TEST_F(WebBrowserTest, BrowserGetsTheAddressAsItsOneArgument) {
    use("recorder", "fallback-recorder");
    ASSERT_TRUE(WebBrowser::open("http://127.0.0.1/a b;$(touch x)"));
    EXPECT_EQ(argsOf("recorder"), "http://127.0.0.1/a b;$(touch x)\n");
    EXPECT_FALSE(fs::exists(root / "x"));

    std::ofstream("readme.htm") << "<html></html>\n";
    ASSERT_TRUE(WebBrowser::open("./readme.htm"));
    EXPECT_EQ(argsOf("recorder"), (fs::current_path() / "readme.htm").string() + "\n");
    EXPECT_FALSE(fs::exists(root / "fallback-recorder.args"));
}

// The desktop's opener takes over where the browser is missing or gives up
// at once; a browser that stays open has taken the page.
TEST_F(WebBrowserTest, DesktopOpenerStandsInForAMissingOrFailingBrowser) {
    const struct {
        const char* browser;
        const char* opener;
        bool opened;
        bool openerUsed;
    } table[] = {
        {"absent", "fallback-recorder", true, true},
        {"failing", "fallback-recorder", true, true},
        {"lingering", "fallback-recorder", true, false},
        {"absent", "absent", false, false},
        {"failing", "failing", false, false},
        {"absent", "failing", false, false},
    };
    for (const auto& c : table) {
        fs::remove(root / "fallback-recorder.args");
        use(c.browser, c.opener);
        EXPECT_EQ(WebBrowser::open("https://127.0.0.1/zrk/onlinehelp.php"), c.opened)
            << c.browser << " " << c.opener;
        EXPECT_EQ(fs::exists(root / "fallback-recorder.args"), c.openerUsed)
            << c.browser << " " << c.opener;
    }
}

// A missing readme is not handed to anything: there is no page to show.
TEST_F(WebBrowserTest, MissingReadmeOpensNothing) {
    use("recorder", "fallback-recorder");
    EXPECT_FALSE(WebBrowser::open("./readme.htm"));
    EXPECT_FALSE(fs::exists(root / "recorder.args"));
    EXPECT_FALSE(fs::exists(root / "fallback-recorder.args"));
}

// Browsers are found on the PATH by name.
TEST_F(WebBrowserTest, BrowserIsFoundOnThePath) {
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (root.string() + ":/usr/bin:/bin").c_str(), 1);
    WebBrowser::command = "absent";
    WebBrowser::fallback = "recorder";
    const bool opened = WebBrowser::open("http://127.0.0.1/");
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_TRUE(opened);
    EXPECT_EQ(argsOf("recorder"), "http://127.0.0.1/\n");
}

}  // namespace
