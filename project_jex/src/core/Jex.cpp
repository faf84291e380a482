#include "core/Jex.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <vector>

#include "audio/JexAudio.h"
#include "audio/Mixer.h"
#include "core/Console.h"
#include "core/ErrorManager.h"
#include "core/GameInfo.h"
#include "core/JexBase.h"
#include "core/Logger.h"
#include "core/SecretSettings.h"
#include "core/TimeKeeper.h"
#include "core/TimeValue.h"
#include "files/FileManager.h"
#include "files/FileSystem.h"
#include "files/MemoryIniFile.h"
#include "files/ResourceManager.h"
#include "files/SafeFileWriter.h"
#include "gfx/Context.h"
#include "gfx/FontGDI.h"
#include "gfx/JexGraphics.h"
#include "input/JexInput.h"
#include "input/PointerEventManager.h"
#include "language/Language.h"
#include "net/JexNetwork.h"

JEX_REGISTER_CLASS_BY_NAME(Jex, "Jex", Jex, Creation::NONE);

Jex* JEX = nullptr;

namespace {

const char* const kJexSection = "Jex";
// Undrawn areas show red while the debug features are open.
constexpr uint32_t kDebugClearColour = 0xFF0000FF;
constexpr int kIdleSleepMs = 500;
constexpr double kMinimumInterval = 0.00001;

// Nothing of the user's can be kept without the data folder, and the log
// that would say so lies in it too.
void reportDataFolderProblem() {
    int error = 0;
    const UString folder = dataFolderPath(true, &error);
    if (error) reportFileProblem("create the data folder", folder, error);
}

// Removes what writes that never finished left in the data folders. Every
// file the program writes there is named after the product, the crash copies
// too.
void removeStaleTemporaryFiles() {
    const std::vector<UString> own = {GAME_NAME, "crash." GAME_NAME};
    const UString userFolder = dataFolderPath(true);
    SafeFileWriter::removeStale(userFolder, own);
    const UString logFolder = dataFolderPath(false);
    if (logFolder != userFolder) SafeFileWriter::removeStale(logFolder, own);
}

}  // namespace

Jex::Jex() = default;

Jex::Jex(StartUp) : _bStarted(true) {
    JEX = this;
    // The tick counter starts near 0 with the program; the wall clock makes
    // the cosmetic randomness differ from run to run.
    srand(static_cast<unsigned>(time(nullptr)) ^ getTicks());
    reportDataFolderProblem();
    _logger = std::make_unique<Logger>();
    _logger->log("Version: JexXX build %s %s", __TIME__, __DATE__);
    SDL_version compiled;
    SDL_VERSION(&compiled);
    const SDL_version* linked = SDL_Linked_Version();
    _logger->log("Using SDL linked version: %d.%d.%d", linked->major, linked->minor, linked->patch);
    _logger->log("Using SDL compiled version: %d.%d.%d", compiled.major, compiled.minor,
                 compiled.patch);
    _logger->log("Starting SDL...");
    setenv("SDL_VIDEO_X11_WMCLASS", "vt", 1);
    // clang-format off
    JEX_ASSERT_TEXT(SDL_Init(SDL_INIT_VIDEO)==0, SDL_GetError());
    // clang-format on
    _logger->log("Ok.");
    startServices();
    _frameTimer.start(_config->getDouble(kJexSection, "frameRate"));
    readStaticConfiguration();
    _logger->log("%s(): %s", "Jex", "Started.");
}

// Each service may use only those built before it.
void Jex::startServices() {
    _errorManager = std::make_unique<ErrorManager>();
    _timeKeeper = std::make_unique<TimeKeeper>();
    removeStaleTemporaryFiles();
    _fileManager = std::make_unique<FileManager>();
    // Configuration files always live on the disk.
    _fileManager->bForceDisk = true;
    _config = std::make_unique<MemoryIniFile>(configFileName());
    _fileManager->bForceDisk = false;
    _config->keepWhenDamaged();
    readConfiguration();
    _resourceManager = std::make_unique<ResourceManager>();
    _pointerEventManager = std::make_unique<PointerEventManager>();
    _input = std::make_unique<JexInput>();
    _graphics = std::make_unique<JexGraphics>();
    _input->resetMouseArea();
    _audio = std::make_unique<JexAudio>();
    _debugFont = std::make_unique<FontGDI>();
    _console = std::make_unique<Console>();
    _network = std::make_unique<JexNetwork>();
    _language = std::make_unique<Language>();
}

// Every key is written with its default when missing, then read back, so a
// value in the file wins and the saved file holds every key.
void Jex::readConfiguration() {
    _config->getString(kJexSection, "warning",
                       "Do NOT modify this file unless you are explicitly instructed to do so!");
    debugLevel = _config->getInt(kJexSection, "debugLevel", 0);
    bDebugLocked =
        _config->getInt(kJexSection, "debugCode", 1) != SecretSettings::debugUnlockCode();
    if (bDebugLocked) debugLevel = 0;
    _config->getDouble(kJexSection, "frameRate", 0.015);
    maxFrameDuration = _config->getDouble(kJexSection, "maxFrameDuration", 0.5);
    defaultLanguage = _config->getInt(kJexSection, "defaultLanguage", -1);
    bTickWhilePaused = _config->getBool(kJexSection, "bTickWhilePaused", true);
}

// The edition's fixed settings: every key is required.
void Jex::readStaticConfiguration() {
    const UString path = "./" GAME_NAME ".cfg.static";
    _fileManager->bForceDisk = true;
    _fileManager->verifyFile(path);
    MemoryIniFile edition(path);
    bMultilanguage = edition.getBool("Language", "bMultilanguage");
    singleLanguage = edition.getInt("Language", "singleLanguage");
    bHoliday = edition.getBool("Edition", "bHoliday");
    ditherDepth = edition.getInt("Graphics", "ditherDepth");
    hardwareMouseScaling = edition.getDouble("Input", "hardwareMouseScaling");
    _fileManager->bForceDisk = false;
}

UString Jex::configFileName() {
    return dataFolderPath(true) + GAME_NAME ".cfg";
}

Jex::~Jex() {
    if (_bStarted) shutdown();
}

void Jex::shutdown() {
    _logger->log("%s(): %s", "~Jex", "Initiating shutdown...");
    bShuttingDown = true;
    if (_frameCount > 0) {
        const float average = static_cast<float>(_totalWorkTime * 1000.0 / _frameCount);
        _logger->log(
            "%s(): %s", "~Jex",
            formatString("Rendered %d frames, avg=%.1lfms.", _frameCount, average).c_str());
    }
    deleteServices();
    if (!bDebugLocked) reportLeaks();
    _logger->log("%s(): %s", "~Jex", "Done. Clean exit.");
    _logger.reset();
}

// A service's destructor may use only the services deleted after it; the
// configuration is saved once every service that writes keys back is gone.
void Jex::deleteServices() {
    auto step = [this](const char* text) { _logger->log("%s(): %s", "~Jex", text); };
    step("1...");
    _language.reset();
    step("2...");
    _network.reset();
    step("3...");
    _console.reset();
    step("4...");
    _debugFont.reset();
    step("5...");
    _audio.reset();
    step("6...");
    _graphics.reset();
    step("7...");
    _input.reset();
    step("8...");
    _pointerEventManager.reset();
    step("9...");
    _resourceManager.reset();
    step("10...");
    saveConfiguration();
    step("11...");
    _fileManager.reset();
    step("12...");
    _timeKeeper.reset();
    step("13...");
    _errorManager.reset();
    step("14...");
    SDL_Quit();
}

void Jex::saveConfiguration() {
    _config->setInt(kJexSection, "defaultLanguage", defaultLanguage);
    int error = 0;
    if (!_config->save(&error)) {
        _logger->log("%s(): %s", "~Jex",
                     formatString("Could not save '%s'.", _config->path().c_str()).c_str());
        reportFileProblem("write the configuration", _config->path(), error);
    }
    _config.reset();
}

void Jex::reportLeaks() {
    _logger->log("%s(): %s", "~Jex", "Objects still allocated (memory leaks?):");
    for (BasicLink* node = _allObjects._firstChild; node; node = node->_next) {
        const JexBase* object = static_cast<ObjectListNode*>(node)->owner;
        if (object->bDead || object->bDetached) continue;
        _logger->log("%s(): %s", "~Jex", object->getClass()->name.c_str());
    }
}

double Jex::getDeltaTime() const {
    const double delta = _frameTimer._lastTick - _frameTimer._prevTick;
    if (bDebugLocked || !_input) return delta;
    if (_input->_keys[DIK_F11]) return delta * 5.0;
    if (_input->_keys[DIK_F10]) return delta / 10.0;
    return delta;
}

int Jex::audioChannels() const {
    return _audio && !_audio->bMute && _audio->_mixer ? _audio->_mixer->countChildren() : 0;
}

bool Jex::isHeld(int key) const {
    return _input && _input->_keys[key];
}

bool Jex::isPressed(int key) const {
    return isHeld(key) && !_input->_prevKeys[key];
}

// A change of focus costs one frame that does nothing else; leaving a lost
// presentation takes two (1 to 2, then 2 to 3).
void Jex::frame(Context* root) {
    switch (_mode) {
        case MODE_OK:
            if (!bActive) {
                changeJEXmode(MODE_INACTIVE);
            } else {
                fullFrame(root);
            }
            break;
        case MODE_INACTIVE:
            if (bActive) {
                changeJEXmode(MODE_OK);
            } else if (bTickWhilePaused) {
                fullFrame(root);
            } else {
                _timeKeeper->sleep(kIdleSleepMs);
                idleRedraw(root);
            }
            break;
        default:
            restorePresentation();
            break;
    }
}

void Jex::restorePresentation() {
    if (_graphics) {
        _graphics->restorePresentation(1);
        _graphics->setGlobalRenderState();
    }
    changeJEXmode(MODE_INACTIVE);
}

void Jex::fullFrame(Context* root) {
    std::fill(std::begin(_frameStats), std::end(_frameStats), 0);
    ++_frameCount;
    if (_input) _input->update();
    if (_audio) _audio->update();
    _stamps.tickStart = _stamps.frameStart = _timeKeeper->now();
    if (_lastRenderTime == 0.0) _lastRenderTime = _stamps.frameStart;
    if (root) {
        root->update(0.0, 0.0);
        if (_pointerEventManager) _pointerEventManager->update(root);
    }
    _stamps.afterTick = _timeKeeper->now();
    if (_console) _console->tick(0.0, 0.0);
    _stamps.afterConsole = _timeKeeper->now();
    if (!bDebugLocked && _graphics) _graphics->clear(kDebugClearColour);
    if (root) root->render();
    _stamps.afterRender = _timeKeeper->now();
    if (isPressed(DIK_F9)) saveScreenshot();
    if (_console) _console->draw();
    updateStatistics();
    if (_graphics && _debugFont) drawDebugLines();
    _stamps.beforePresent = _timeKeeper->now();
    _stamps.hud = _stamps.beforePresent - _stamps.afterRender;
    if (_graphics) _graphics->swapBuffers();
    _stamps.afterPresent = _timeKeeper->now();
    _frameTimer.wait();
    _stamps.afterWait = _timeKeeper->now();
    restartCheck();
}

// The picture of the last full frame, drawn again about twice a second while
// the window is inactive and frames do not run.
void Jex::idleRedraw(Context* root) {
    std::fill(std::begin(_frameStats), std::end(_frameStats), 0);
    if (!bDebugLocked && _graphics) _graphics->clear(kDebugClearColour);
    if (root) root->render();
    if (_graphics) _graphics->swapBuffers();
}

// New screen settings are applied by losing the presentation on purpose; the
// next frame makes the surface again. Settings chosen while the window is
// inactive (frames still run then, and the loader or an options screen may
// apply them) wait for the window to be active again, so that the surface is
// made again only from the active mode.
void Jex::restartCheck() {
    if (!bRestartPresentation || _mode != MODE_OK) return;
    changeJEXmode(MODE_LOST);
    bRestartPresentation = false;
}

void Jex::saveScreenshot() {
    if (!_graphics) return;
    const UString path = formatString("%s%s %s %.3lf.%s", dataFolderPath(true).c_str(), GAME_NAME,
                                      TimeValue::now().toText().c_str(), _timeKeeper->now(), "jpg");
    _graphics->saveScreenshot(path);
}

void Jex::updateStatistics() {
    const double work = _stamps.afterRender - _stamps.frameStart;
    const double interval = _stamps.afterRender - _lastRenderTime;
    _lastRenderTime = _stamps.afterRender;
    _totalWorkTime += work;
    _fps = 1.0 / (interval < kMinimumInterval ? kMinimumInterval : interval);
    _potentialFps = 1.0 / (work < kMinimumInterval ? kMinimumInterval : work);
    _fpsHistory[unsigned(_frameCount) % FPS_HISTORY_SIZE] = int(_fps);
}

// Present, timer wait and hud come from the previous frame, whose last part
// runs after these lines are drawn.
void Jex::drawDebugLines() {
    if (debugLevel & DEBUG_FRAME_RATE) {
        _debugFont->print(0, 0,
                          "frame: fps=%.1lf(forced=%.1lf), avg=%.1lfms, accuracy=%.1lfms, "
                          "audio=%.2lf%%",
                          _potentialFps, _fps, 1000.0 * _totalWorkTime / _frameCount,
                          1000.0 * _frameTimer._lateness, 0.0);
    }
    if (!(debugLevel & DEBUG_TIMING)) return;
    auto ms = [](double seconds) { return static_cast<int>(seconds * 1000.0); };
    _debugFont->print(0, 10, "global clock: %.3lf , delta %.3lf", _frameTimer._lastTick,
                      getDeltaTime());
    _debugFont->print(
        0, 20,
        "tick(%2dms), console(%2dms), render(%2dms), hud(%2dms), present(%2dms), "
        "timerwait(%2dms), misc(%2dms)",
        ms(_stamps.afterTick - _stamps.frameStart), ms(_stamps.afterConsole - _stamps.afterTick),
        ms(_stamps.afterRender - _stamps.afterConsole), ms(_stamps.hud),
        ms(_stamps.afterPresent - _stamps.beforePresent),
        ms(_stamps.afterWait - _stamps.afterPresent), ms(_stamps.tickStart - _stamps.afterWait));
    _debugFont->print(0, 30,
                      "%d/%d renderables, %d vertices, %d vbuffer writes, %d update visuals, %d "
                      "invXforms, %d collisions, %d audio channels",
                      _frameStats[STAT_VISIBLE_RENDERABLES], _frameStats[STAT_RENDERABLES],
                      _frameStats[STAT_VERTICES], _frameStats[STAT_VBUFFER_WRITES],
                      _frameStats[STAT_UPDATE_VISUALS], _frameStats[STAT_INV_XFORMS],
                      _frameStats[STAT_COLLISIONS], audioChannels());
    _debugFont->print(0, 40, "%d textures used (%dKpixels) ", _frameStats[STAT_TEXTURES],
                      _frameStats[STAT_TEXTURE_PIXELS] / 1024);
    const Vec3& mouse = _input->_mousePos;
    _debugFont->print(0, 50, "mouse: %lf,%lf,%lf", double(mouse.x), double(mouse.y),
                      double(mouse.z));
}

void Jex::changeJEXmode(int target) {
    auto logLine = [this](const UString& text) {
        if (_logger) _logger->log("%s(): %s", "changeJEXmode", text.c_str());
    };
    logLine(formatString("Change request from %d to %d (t=%.3lf).", _mode, target,
                         _timeKeeper ? _timeKeeper->now() : 0.0));
    if (bShuttingDown) {
        logLine("Shutdown in progress -- ignoring.");
        return;
    }
    while (_mode != target) {
        const int old = _mode;
        _mode = old < target ? old + 1 : old - 1;
        logLine(formatString("Changing mode from %d to %d.", old, _mode));
        if (_audio) _audio->onModeChange(old, _mode);
        logLine(formatString("Notifying %d objects.", _allObjects.countChildren()));
        notifyObjects(old, _mode);
    }
    logLine("Mode change complete.");
}

// Objects waiting to be released or set aside are passed over.
void Jex::notifyObjects(int oldMode, int newMode) {
    BasicLink* next;
    for (BasicLink* node = _allObjects._firstChild; node; node = next) {
        next = node->_next;
        JexBase* object = static_cast<ObjectListNode*>(node)->owner;
        if (!object->bDead && !object->bDetached) object->onJEXmodeChange(oldMode, newMode);
    }
}

void Jex::sdlOnEvent(const SDL_Event& event) {
    if (event.type == SDL_ACTIVEEVENT && _logger) {
        UString state;
        if (event.active.state & SDL_APPMOUSEFOCUS) state += "SDL_APPMOUSEFOCUS ";
        if (event.active.state & SDL_APPINPUTFOCUS) state += "SDL_APPINPUTFOCUS ";
        if (event.active.state & SDL_APPACTIVE) state += "SDL_APPACTIVE ";
        _logger->log(
            "%s(): %s", "sdlOnEvent",
            formatString("SDL_ACTIVEEVENT: gain=%d, state=%s", event.active.gain, state.c_str())
                .c_str());
    }
    if (_input) _input->handleEvent(event);
}
