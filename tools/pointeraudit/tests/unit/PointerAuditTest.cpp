// No engine object holds another by a plain pointer: a message from a server
// can release or delete the other one while the first goes on, and a plain
// pointer would then lead into freed memory. Engine objects hold each other
// through references that clear themselves (ObjectRefTo) or, for what an
// object owns outside the tree, owning references (OwningRefTo) and member
// containers (MemberContainer). The audit reads every class of the four
// libraries as the compiler does and fails on any other hold, except for the
// members listed below with their reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PointerAudit.h"
#include "support/FixedPartHolders.h"
#include "support/LibrarySources.h"

namespace fs = std::filesystem;

namespace {

const std::string kRoot = ZRK_SOURCE_ROOT;
const std::vector<std::string> kLibraries = {"project_jex", "project_jexfx", "project_menu",
                                             "project_top"};

// Resources: the resource manager keeps them for the whole program, or a
// drawable that made its own skin deletes it with itself; no message can
// name one. Members of these classes point at their own parts.
const std::set<std::string> kResourceKinds = {"Texture", "Skin",        "FontQuad",
                                              "Sound",   "SoundStream", "MixerOGG"};

// Members that hold an engine object plainly and soundly, each class's with
// their reason. An exception names exactly what it covers: the member, or a
// part of it ("member.part") where the member holds several engine objects,
// each of which needs its reason; a part added later is not covered.
struct Excepted {
    std::string holder;
    std::vector<std::string> members;
    std::string reason;
};

// Shared reasons.
const std::string kMadeHere =
    "made by its holder, never registered nor linked under a parent: no message can name, "
    "adopt or release it, and it goes with its holder";
const std::string kOwnWidget =
    "a part the screen made as its own unregistered child; screens live on the screen stack, "
    "outside every role's object tree, where no message can name or release anything, and "
    "the part goes with the screen";
const std::string kFixedPart =
    "placed once for the whole session where MyRootObject::fixedPlaceOf says: no call or state "
    "may remove it, adopt it elsewhere, hold it, release it or anything that owns it "
    "(MyRootObject::keepsWithin, through parents and holders), the controller is "
    "constructed once, and a server makes no second object of a class that holds such parts "
    "(Creation::ONCE), so the pointer lives as long as the role's tree";

// The session's fixed parts, whose holders the game's tests read too.
std::vector<Excepted> withFixedParts(std::vector<Excepted> exceptions) {
    for (const FixedPartHolder& fixed : fixedPartHolders())
        exceptions.push_back({fixed.holder, fixed.members, kFixedPart});
    return exceptions;
}

const std::vector<Excepted> kExceptions = withFixedParts({
    // The engine's own bookkeeping.
    {"JexBase",
     {"heldOutsideTreeBy"},
     "the mark of a held object: only the holder's owning reference or member container sets "
     "it, and clears it before the holder goes"},
    {"JexBase", {"_eventDelegate"}, "set by no code of the libraries, only by a test"},
    {"JexBase",
     {"_referrers"},
     "the references that point at this object: each leaves the list when it is cleared or "
     "goes, and the object clears them all when it goes"},
    {"JexBase",
     {"_allObjectsNode"},
     "the object's place in the list of every live engine object, which it leaves when it goes"},
    {"JexBase",
     {"_allObjectsNode.owner"},
     "the object whose place in the list the node is: the node lies in it and goes with it"},
    {"Packet",
     {"node"},
     "the node a message came from: the network layer releases a node's messages with the node"},
    {"PropertyPointer",
     {"value"},
     "points at the property's own copy of the field (SlotPointerProperty::_object), the only "
     "kind of pointer property made"},
    {"SlotPointerProperty",
     {"_object"},
     "a property shows and edits one field of a live object, for as long as the caller looks "
     "at that object"},
    {"Context", {"_camera"}, kMadeHere},
    // The network layer: roles, hosts and nodes are no objects of any role's
    // tree and are never registered.
    {"NetRole",
     {"root"},
     "the role's root, which it keeps until it goes: no call may release or move the root or "
     "what holds it (JexBase::mayRelease, JexBase::holdRefusal)"},
    {"NetRole",
     {"objectMap", "_spawned", "_awaitingState"},
     "every registered object leaves these when it is unregistered, before it goes "
     "(NetRole::unregisterObject)"},
    {"NetRole",
     {"callerNode", "_message"},
     "set around the execution of one message, and put back after it"},
    {"NetRole", {"netRecorder", "netPlayback"}, kMadeHere},
    {"NetRole",
     {"releaseQueue._role"},
     "the role whose queue of released objects it is: the role embeds the queue, which goes "
     "with it"},
    {"NetRole",
     {"releaseQueue._retired.object"},
     "what the role's queue of released objects keeps is out of the game (unregistered, "
     "unlinked, dying, every reference cleared), owned by the queue alone until it deletes it "
     "when the message or tick ends"},
    {"NetHost",
     {"connection"},
     "the socket the host sends through: the host deletes it when it owns it; otherwise the "
     "session screen that made both keeps it in a member declared before the host, so longer"},
    {"Node", {"host"}, "the host whose node table holds the node, and deletes it with itself"},
    // The menu shell, its widgets and screens.
    {"ContextManager",
     {"_pointerLayer", "_mousePointer", "_faderLayer", "_screenFader"},
     "layers the manager made and deletes with itself, outside every role's object tree"},
    {"ContextManager",
     {"_topScreen"},
     "read from the stack at the start of each tick, after the finished screens left it"},
    {"Loader", {"_progressBar"}, kOwnWidget},
    {"ContextMessageBox", {"_button1", "_button2"}, kOwnWidget},
    {"FramePanel", {"_captionPlate"}, kMadeHere},
    {"FramePanelAnimated", {"_captionPlate", "_cornerPlate"}, kMadeHere},
    {"MenuItem", {"_captionPlate", "_valuePlate"}, kMadeHere},
    {"Snowfall", {"_flakes"}, kMadeHere},
    {"Snowfall",
     {"_camera"},
     "the camera of the screen whose child the snowfall is; it is used only while that "
     "screen ticks or draws the snowfall"},
    {"WorldMap", {"_pushpin"}, kOwnWidget},
    {"ContextCrashReport", {"_upload._log", "_upload._nextButton", "_wizardButton"}, kOwnWidget},
    {"ContextCredits", {"_scroller"}, kOwnWidget},
    {"ContextHighScoreOptions", {"_resetButton", "_uploadButton"}, kOwnWidget},
    {"ContextHighScores", {"_moreOptionsButton"}, kOwnWidget},
    {"ContextMain",
     {"_startGameButton", "_highScoresButton", "_optionsButton", "_creditsButton"},
     kOwnWidget},
    {"ContextNetConfig", {"_nextButton", "_connectionChoice", "_maxPlayersSlider"}, kOwnWidget},
    {"ContextNetCountry",
     {"_worldMap", "_crosshair", "_countryChoice", "_finishButton"},
     kOwnWidget},
    {"ContextNetSpeedTest", {"_log", "_nextButton", "_progressBar"}, kOwnWidget},
    {"ContextNetWizard", {"_log", "_nextButton", "_helpButton", "_desktopBox"}, kOwnWidget},
    {"ContextOptions",
     {"_gameplayButton", "_controlsButton", "_graphicsButton", "_soundButton",
      "_networkWizardButton", "_languageButton", "_helpButton"},
     kOwnWidget},
    {"ContextOptionsControls", {"_player2Button"}, kOwnWidget},
    {"ContextPlayerName", {"_okButton", "_nameText"}, kOwnWidget},
    {"ContextPlayers", {"_addButton", "_deleteButton"}, kOwnWidget},
    {"ContextScroller", {"_content"}, kOwnWidget},
    {"ContextUpload", {"_upload._log", "_upload._nextButton"}, kOwnWidget},
    {"PlayerGreeting", {"_greetingText"}, kOwnWidget},
    // The session's screens, which make and end the roles themselves.
    {"ContextNetManager",
     {"_messageLog", "_worldMap", "_timeoutBar", "_cancelButton", "_tryAgainButton",
      "_startAnywayButton"},
     kOwnWidget},
    {"ContextNetManager",
     {"_connection", "_serverSocket", "server", "_client2Socket", "client2", "_clientSocket",
      "client"},
     kMadeHere},
    {"ContextNetTest", {"_server"}, kMadeHere},
    {"ContextNetOptions", {"_wizardButton", "_nextButton"}, kOwnWidget},
    {"ContextSoloGame",
     {"_nextButton", "_continueButton", "_difficultyButtons", "_medalsButton", "_statisticsButton",
      "_unlockablesButton", "_uploadCareerButton"},
     kOwnWidget},
    {"ContextStartGame", {"_nextButton", "_helpButton"}, kOwnWidget},
    // The game's own.
    {"MyClient", {"messageContext"}, kMadeHere},
    {"MyRootObject", {"waveSavegame", "planetSavegame", "chatInput"}, kMadeHere},
    {"ContextHud", {"_messengers.animation"}, kMadeHere},
    {"BossUfo", {"_engineSound"}, kMadeHere},
    {"SoundEmitter", {"_channel"}, kMadeHere},
    {"PlayField",
     {"enemyCircles", "shipCircles"},
     "the controller's own member containers, which go with it; the references are the "
     "controller's own"},
});

// The exception that covers a finding's member ("Class::member" or
// "Class::member.part"), as it names it, or empty.
std::string exceptionFor(const std::string& found) {
    for (const Excepted& excepted : kExceptions) {
        for (const std::string& member : excepted.members) {
            const std::string name = excepted.holder + "::" + member;
            if (found == name) return name;
        }
    }
    return "";
}

// The arguments of the build's own compile command for the game library,
// whose include folders reach all four libraries. The library compiles in
// batches (a unity build), whose sources the build writes into the
// library's own folder of the build tree.
std::vector<std::string> libraryArguments() {
    return compileArgumentsFor(ZRK_BUILD_DIR,
                               std::string(ZRK_BUILD_DIR) + "/CMakeFiles/project_top.dir/");
}

// A translation unit that includes each of the given headers.
std::string includingEach(const std::vector<fs::path>& headers) {
    std::string text;
    for (const fs::path& header : headers) text += "#include \"" + header.string() + "\"\n";
    return text;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string relative(const std::string& file) {
    return file.rfind(kRoot + "/", 0) == 0 ? file.substr(kRoot.size() + 1) : file;
}

std::string listed(const std::vector<PointerAudit::Finding>& findings) {
    std::string text;
    for (PointerAudit::Finding finding : findings) {
        finding.file = relative(finding.file);
        text += "  " + PointerAudit::describe(finding) + "\n";
    }
    return text;
}

std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The first position from at on that holds no space.
size_t skipSpace(const std::string& text, size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// Whether the text names a class or struct with a base list: "class NAME :"
// or "struct NAME final :", a colon that starts no scope.
bool definesDerivedClass(const std::string& text) {
    for (const std::string keyword : {"class ", "struct "}) {
        for (size_t at = text.find(keyword); at != std::string::npos;
             at = text.find(keyword, at + 1)) {
            if (at > 0 && isWordCharacter(text[at - 1])) continue;
            size_t next = skipSpace(text, at + keyword.size());
            while (next < text.size() && isWordCharacter(text[next])) ++next;
            next = skipSpace(text, next);
            if (text.compare(next, 5, "final") == 0) next = skipSpace(text, next + 5);
            if (text.compare(next, 1, ":") == 0 && text.compare(next, 2, "::") != 0) return true;
        }
    }
    return false;
}

// The classes of the given files: every header in one translation unit
// (named unit, in the build folder), and each source that defines a derived
// class of its own (an engine class used only there). The other sources
// define no engine class; the audit reads one where it defines a record that
// a header only declares.
PointerAudit::Options optionsFor(const std::vector<fs::path>& files, const std::string& unit) {
    PointerAudit::Options options;
    std::vector<fs::path> headers;
    std::vector<fs::path> sources;
    for (const fs::path& file : files)
        (file.extension() == ".h" ? headers : sources).push_back(file);
    std::sort(headers.begin(), headers.end());
    std::sort(sources.begin(), sources.end());
    options.sources.push_back({std::string(ZRK_BUILD_DIR) + "/" + unit, includingEach(headers)});
    for (const fs::path& source : sources) {
        if (definesDerivedClass(read(source))) {
            options.sources.push_back({source, ""});
        } else {
            options.definingSources.push_back(source);
        }
    }
    options.arguments = libraryArguments();
    options.resourceKinds = kResourceKinds;
    return options;
}

PointerAudit::Options libraryOptions() {
    PointerAudit::Options options = optionsFor(librarySources(kRoot), "pointer_audit_headers.cpp");
    for (const std::string& library : kLibraries) {
        options.ownFolders.push_back(kRoot + "/" + library + "/src");
    }
    return options;
}

TEST(ObjectPointerAudit, NoEngineObjectHoldsAnotherByAPlainPointer) {
    const PointerAudit::Options options = libraryOptions();
    ASSERT_FALSE(options.arguments.empty()) << "No compile command in " << ZRK_BUILD_DIR;
    const PointerAudit audit(options);
    ASSERT_TRUE(audit.errors().empty()) << listed(audit.errors());
    // The reading found the engine's classes at all.
    ASSERT_GT(audit.engineClassCount(), 300u);
    std::vector<PointerAudit::Finding> found;
    std::set<std::string> excepted;
    for (const PointerAudit::Finding& finding : audit.findings()) {
        const std::string exception = exceptionFor(finding.member);
        if (exception.empty()) {
            found.push_back(finding);
        } else {
            excepted.insert(exception);
        }
    }
    EXPECT_TRUE(found.empty())
        << "Engine objects held by plain pointers, which a server's message can release while "
           "their holder goes on (use ObjectRefTo, or OwningRefTo for what the holder owns "
           "outside the tree):\n"
        << listed(found);
    std::vector<std::string> stale;
    for (const Excepted& exception : kExceptions) {
        for (const std::string& member : exception.members) {
            if (!excepted.count(exception.holder + "::" + member))
                stale.push_back(exception.holder + "::" + member);
        }
    }
    EXPECT_TRUE(stale.empty()) << "Exceptions that no member needs any more:\n" << listed(stale);
}

// Every form of a plain hold planted in game classes is found, each engine
// object a member holds on its own, and neither the sound holders nor plain
// values nor a resource's members are. The fixture is read as the libraries
// are: headers together, sources that define engine classes, and a source
// that defines only what a header declares.
TEST(ObjectPointerAudit, FindsEveryFormOfPlainHoldInAFixture) {
    const fs::path fixture = ZRK_POINTER_AUDIT_FIXTURE;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fixture)) files.push_back(entry.path());
    PointerAudit::Options options = optionsFor(files, "pointer_audit_fixture.cpp");
    options.ownFolders = {fixture};
    const PointerAudit audit(options);
    ASSERT_TRUE(audit.errors().empty()) << listed(audit.errors());
    std::set<std::string> found;
    for (const PointerAudit::Finding& finding : audit.findings()) found.insert(finding.member);
    const std::set<std::string> expected = {
        "PlantedHolds::plain",
        "PlantedHolds::constPointee",
        "PlantedHolds::constPointer",
        "PlantedHolds::pointerToPointer",
        "PlantedHolds::propertyPointer",
        "PlantedHolds::first",
        "PlantedHolds::second",
        "PlantedHolds::alias",
        "PlantedHolds::typedefPointer",
        "PlantedHolds::attribute",
        "PlantedHolds::gnuAttribute",
        "PlantedHolds::alignas16",
        "PlantedHolds::parenthesised",
        "PlantedHolds::braced",
        "PlantedHolds::lvalueReference",
        "PlantedHolds::rvalueReference",
        "PlantedHolds::link",
        "PlantedHolds::pointerToReference",
        "PlantedHolds::unique",
        "PlantedHolds::uniqueArray",
        "PlantedHolds::shared",
        "PlantedHolds::wrapper",
        "PlantedHolds::functionGiving",
        "PlantedHolds::functionTaking",
        "PlantedHolds::array",
        "PlantedHolds::stdArray",
        "PlantedHolds::vector",
        "PlantedHolds::set",
        "PlantedHolds::map",
        "PlantedHolds::wrappers",
        "PlantedHolds::deep",
        "PlantedHolds::staticMember",
        "PlantedHolds::formation.leader",
        "PlantedHolds::formationRow.leader",
        "PlantedHolds::formationPointer.leader",
        "PlantedHolds::formations.leader",
        "PlantedHolds::nested.target",
        "PlantedHolds::unnamedType.target",
        "PlantedHolds::anonymousUnionTarget",
        "PlantedHolds::inner.deepTarget",
        "PlantedHolds::Part::partTarget",
        "Mixin::mixinTarget",
        "PlantedHolds::slots.target",
        "PlantedHolds::slotMap.target",
        "PlantedHolds::boxedSlot.target",
        "PlantedHolds::slotPointer.target",
        "PlantedHolds::flocks.members",
        "PlantedHolds::flocks.lead.target",
        "PlantedHolds::nestedSlots.target.target",
        "PlantedHolds::pointerBoxes.value",
        "PlantedHolds::slotList.target",
        "PlantedHolds::rings.places",
        "PlantedHolds::couples.second",
        "PlantedHolds::chains.here",
        "PlantedHolds::markedSlots.target",
        "PlantedHolds::locals.local",
        "PlantedHolds::escort.leader",
        "PlantedHolds::escort.wingman",
        "PlantedHolds::queue.owner",
        "PlantedHolds::queue.waiting.object",
        "PlantedHolds::roster",
        "PlantedHolds::roster.captain",
        "PlantedHolds::tagged.tag",
        "PlantedHolds::debugTarget",
        "PlantedHolds::debugTrail",
        "PlantedHolds::debugElse",
        "PlantedHolds::watch.seenBy",
        "DebugProbe::probed",
        "PlantedPimpl::impl.target",
        "PlantedPimpl::impl.inner.deep",
        "PlantedPimpl::impl.lastSeen",
        "PlantedPimpl::sharedImpl.target",
        "PlantedPimpl::sharedImpl.inner.deep",
        "PlantedPimpl::sharedImpl.lastSeen",
        "PlantedPimpl::rawImpl.target",
        "PlantedPimpl::rawImpl.inner.deep",
        "PlantedPimpl::rawImpl.lastSeen",
        "PlantedPimpl::impls.target",
        "PlantedPimpl::impls.inner.deep",
        "PlantedPimpl::impls.lastSeen",
        "PlantedPimpl::state.targets",
        "Watcher::watched",
    };
    EXPECT_EQ(expected, found) << listed(audit.findings());
}

// What the audit cannot read fails it: a record that a member reaches and no
// source defines, and code that the preprocessor skips outside function
// bodies with NDEBUG set either way. Skipped code inside a function, or a
// block of directives and comments alone, declares nothing and passes.
TEST(ObjectPointerAudit, FailsOnWhatItCannotRead) {
    const struct {
        std::string code;
        // What an error says; empty where there is none.
        std::string error;
    } cases[] = {
        {"class C : public JexBase {\n#if 0\n    JexBase* hidden;\n#endif\n};\n",
         "Unread.cpp:4-6: code that the preprocessor skips"},
        {"class C : public JexBase {\n#ifdef ZRK_TRACE\n    JexBase* traced;\n#else\n"
         "    int traced;\n#endif\n};\n",
         "Unread.cpp:4-6: code that the preprocessor skips"},
        {"#if defined(ZRK_TRACE)\nclass Tracer : public JexBase {\n    JexBase* traced;\n};\n"
         "#endif\n",
         "Unread.cpp:3-7: code that the preprocessor skips"},
        {"template <class T>\nstruct Box {\n    T value;\n};\nclass C : public JexBase {\n"
         "    Box<\n#ifdef ZRK_TRACE\n        JexBase*\n#else\n        int\n#endif\n"
         "        > box;\n};\n",
         "Unread.cpp:9-11: code that the preprocessor skips"},
        {"struct Lost;\nclass C : public JexBase {\n    Lost* lost;\n};\n", "C::lost reaches Lost"},
        {"template <class T>\nstruct Hidden;\nclass C : public JexBase {\n    Hidden<JexBase>* "
         "hidden;\n};\n",
         "C::hidden reaches Hidden"},
        {"class C : public JexBase {\n#ifndef NDEBUG\n    int checks = 0;\n#endif\n};\n", ""},
        {"class C : public JexBase {\n    int f() {\n#if 0\n        return 1;\n#endif\n"
         "        return 0;\n    }\n};\n",
         ""},
        {"#if !defined(__x86_64__)\n#error \"64-bit only\"\n#endif\n"
         "class C : public JexBase {\n#if 0\n    // JexBase* note;\n#endif\n};\n",
         ""},
    };
    for (const auto& c : cases) {
        PointerAudit::Options options;
        // The engine's roots by name alone, which is how the audit knows them.
        options.sources.push_back(
            {std::string(ZRK_POINTER_AUDIT_FIXTURE) + "/Unread.cpp",
             "class BasicLink {};\nclass JexBase : public BasicLink {};\n" + c.code});
        options.arguments = libraryArguments();
        options.ownFolders = {ZRK_POINTER_AUDIT_FIXTURE};
        const PointerAudit audit(options);
        const auto says = [&](const std::string& line) {
            return !c.error.empty() && line.find(c.error) != std::string::npos;
        };
        const size_t expected = c.error.empty() ? 0 : 1;
        EXPECT_EQ(expected, audit.errors().size()) << c.code << listed(audit.errors());
        EXPECT_EQ(expected,
                  size_t(std::count_if(audit.errors().begin(), audit.errors().end(), says)))
            << c.code << listed(audit.errors());
    }
}

// An exception covers the member or part it names and nothing beside it: a
// field added later to the struct of an excepted member, or a member that
// becomes a struct, needs its own.
TEST(ObjectPointerAudit, AnExceptionCoversExactlyWhatItNames) {
    const struct {
        std::string found;
        bool bExcepted;
    } cases[] = {
        {"NetRole::releaseQueue._retired.object", true},
        {"NetRole::releaseQueue._retired.owner", false},
        {"NetRole::releaseQueue._pending", false},
        {"ContextHud::_messengers.animation", true},
        {"ContextHud::_messengers.speaker", false},
        {"JexBase::_allObjectsNode.owner", true},
        {"JexBase::_allObjectsNode.watcher", false},
        {"Snowfall::_camera", true},
        {"Snowfall::_camera.target", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bExcepted, !exceptionFor(c.found).empty()) << c.found;
}

}  // namespace
