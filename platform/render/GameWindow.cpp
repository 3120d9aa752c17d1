/*
 * Opens an SDL window with an OpenGL context, turns SDL's events into pointer, key and screenshot
 * state, and reads drawn frames back. Create sets things up in a fixed order; when a step fails it
 * returns null with a reason, and the destructor undoes what was already done. A frame goes
 * PumpEvents, drawing, then PresentFrame, with ReadPixels or SaveScreenshot between the last two
 * because they read the back buffer. RefreshSizes keeps the pixel size and the pointer tracker in
 * step with the window.
 */
#include "platform/render/GameWindow.h"

// libepoxy first: it must come before any other GL header, SDL's included.
#include <epoxy/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/render/PngFile.h"
#include "platform/ui/Keyboard.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa's GL driver (compiling shaders while it draws) keeps allocations it never frees; they
// are not the game's, so the leak check looks away while the driver works.
using DriverAllocations = __lsan::ScopedDisabler;
#else
// Empty without the address sanitizer, so the functions below can declare the guard in either
// build.
struct DriverAllocations {};
#endif

namespace {
SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }
}  // namespace

bool GameWindow::ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    // Both sides need a digit: "x960" and "540x" stop here.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    // Anything but digits around the first x fails, so signs, spaces and a second x are refused.
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    // Six digits a side at most, which keeps atoi within the range of int.
    if (x > 6 || text.size() - x - 1 > 6) return false;
    const int w = std::atoi(text.substr(0, x).c_str());
    const int h = std::atoi(text.substr(x + 1).c_str());
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    // Written only after the last check, so a refused text leaves the caller's values alone.
    width = w;
    height = h;
    return true;
}

std::unique_ptr<GameWindow> GameWindow::Create(const Options& options, std::string& error) {
    [[maybe_unused]] DriverAllocations driverWork;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // Made only once the video system runs, because the destructor quits that system. From here on
    // an early return destroys the object and whatever it holds so far.
    std::unique_ptr<GameWindow> w(new GameWindow());
    const char* driver = SDL_GetCurrentVideoDriver();
    w->driver_ = driver ? driver : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Counts as asked for only when the variable is exactly the name of the driver SDL chose.
    const bool askedForIt = asked && w->driver_ == asked;
    if (w->offscreen() && !options.allowOffscreen && !askedForIt) {
        error = "there is no display to open the game's window on (SDL would draw to its invisible '" + w->driver_ +
                "' driver): run it on a desktop, under xvfb-run, or with --headless";
        return nullptr;  // the destructor closes the video system again
    }

    // These must be set before SDL_CreateWindow, which picks the window's pixel format by them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Touches arrive as touches; the mouse copies SDL would make of them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The same the other way round: a mouse click must not also arrive as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(Sdl(w->window_));
    if (!w->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(Sdl(w->window_), static_cast<SDL_GLContext>(w->context_));
    // libepoxy asks the current context, hence MakeCurrent first. The version is ten times the
    // major number plus the minor, so 21 is reported as "2.1".
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; this display offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    // The vsync is a wish (some drivers have none); the frame loop caps at 60 anyway.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    float ddpi = 0;
    // Not every display knows its DPI; then the default of 96 stays.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(Sdl(w->window_)), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) w->dpi_ = ddpi;
    w->RefreshSizes();
    // The handler is looked up at each event, so onPointer may be assigned or changed after
    // Create. The raw pointer stays good because the tracker is a member of the window it points
    // to.
    w->pointer_.onPointer = [raw = w.get()](const PointerEvent& e) {
        if (raw->onPointer) raw->onPointer(e);
    };
    return w;
}

bool GameWindow::SetIcon(const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no icon image (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("the icon is refused: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowIcon(Sdl(window_), surface);
    SDL_FreeSurface(surface);
    return true;
}

GameWindow::~GameWindow() {
    [[maybe_unused]] DriverAllocations driverWork;
    // Reverse order of creation: context, window, video system. The checks cover a Create that
    // stopped half way.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(Sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::offscreen() const { return driver_ == "offscreen" || driver_ == "dummy"; }

void GameWindow::RefreshSizes() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(Sdl(window_), &ww, &wh);
    SDL_GL_GetDrawableSize(Sdl(window_), &pw, &ph);
    // With no drawable size reported, one window unit is taken as one pixel.
    if (pw <= 0 || ph <= 0) {
        pw = ww;
        ph = wh;
    }
    pixelWidth_ = pw;
    pixelHeight_ = ph;
    // Mouse events come in window units while drawing is in pixels, so the tracker gets both
    // sizes: on a display scaled by two, a 540 x 960 window has 1080 x 1920 pixels.
    pointer_.SetSizes(ww, wh, pw, ph);
}

bool GameWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            // The loop still drains the queue after this, and nothing sets open_ back to true.
            case SDL_QUIT: open_ = false; break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) open_ = false;
                // Key repeat is ignored, so holding F12 asks for one screenshot.
                if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) screenshotAsked_ = true;
                if (e.key.keysym.sym == SDLK_SPACE && !e.key.repeat) Keyboard::KeyDown(KeyCode::Space);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) RefreshSizes();
                // The button may be let go while another window has the focus, and that release
                // might not reach this one.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer_.Cancel();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Events SDL makes up from touches carry this id; the finger cases below already
                // handle those.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer_.MouseDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) pointer_.MouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer_.MouseUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_FINGERDOWN: pointer_.FingerDown(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x, e.tfinger.y); break;
            case SDL_FINGERMOTION: pointer_.FingerMove(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x, e.tfinger.y); break;
            case SDL_FINGERUP: pointer_.FingerUp(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x, e.tfinger.y); break;
            default: break;
        }
    }
    return open_;
}

bool GameWindow::TakeScreenshotRequest() {
    // Reading clears the request, so several presses between two calls give one screenshot.
    const bool asked = screenshotAsked_;
    screenshotAsked_ = false;
    return asked;
}

bool GameWindow::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    [[maybe_unused]] DriverAllocations driverWork;
    width = pixelWidth_;
    height = pixelHeight_;
    if (width <= 0 || height <= 0) return false;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer's contents are undefined once swapped, so this has to run before
    // PresentFrame.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // The window's alpha means nothing; a PNG would show it as holes.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // GL's first row is the bottom one.
    std::vector<uint8_t> swap(row);
    // Swaps rows from both ends towards the middle: of 5 rows, 0 trades with 4 and 1 with 3, and
    // row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return true;
}

bool GameWindow::SaveScreenshot(const std::string& path, std::string& error) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        error = "the window's pixels could not be read";
        return false;
    }
    return PngFile::Write(path, rgba, w, h, error);
}

void GameWindow::PresentFrame() {
    [[maybe_unused]] DriverAllocations driverWork;
    SDL_GL_SwapWindow(Sdl(window_));
}
