// SdlBackend.cpp: the device screen in a desktop window (VELL_DISPLAY=sdl).
// SDL is loaded when the first window is created, so a headless run never
// loads the display stacks.
//
// The window shows the screen scaled to fit, keeps its aspect and may be
// resized; the mouse is the pen and keys map to the device's key codes
// (WinInput.h lists them), while the characters typed come from the window
// system's text input, as the keyboard layout makes them. Only the UI thread
// calls in here.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "user/Display.h"
#include "user/InputRouter.h"
#include "kernel/LazyLibrary.h"
#include "kernel/Utf.h"
#include "user/WinInput.h"
#include "user/WindowManager.h"

namespace vell::ui {
namespace {

// SDL's display calls, loaded when the first window is created (or a desktop
// key name is looked up); null when SDL is not installed.
struct SdlVideoCalls {
    decltype(&::SDL_CreateRenderer) SDL_CreateRenderer;
    decltype(&::SDL_CreateTexture) SDL_CreateTexture;
    decltype(&::SDL_CreateWindow) SDL_CreateWindow;
    decltype(&::SDL_DestroyRenderer) SDL_DestroyRenderer;
    decltype(&::SDL_DestroyTexture) SDL_DestroyTexture;
    decltype(&::SDL_DestroyWindow) SDL_DestroyWindow;
    decltype(&::SDL_GetDesktopDisplayMode) SDL_GetDesktopDisplayMode;
    decltype(&::SDL_GetError) SDL_GetError;
    decltype(&::SDL_GetKeyFromName) SDL_GetKeyFromName;
    decltype(&::SDL_GetWindowSize) SDL_GetWindowSize;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem;
    decltype(&::SDL_PollEvent) SDL_PollEvent;
    decltype(&::SDL_PushEvent) SDL_PushEvent;
    decltype(&::SDL_RaiseWindow) SDL_RaiseWindow;
    decltype(&::SDL_RegisterEvents) SDL_RegisterEvents;
    decltype(&::SDL_RenderClear) SDL_RenderClear;
    decltype(&::SDL_RenderCopy) SDL_RenderCopy;
    decltype(&::SDL_RenderPresent) SDL_RenderPresent;
    decltype(&::SDL_RenderSetLogicalSize) SDL_RenderSetLogicalSize;
    decltype(&::SDL_SetHint) SDL_SetHint;
    decltype(&::SDL_SetRenderDrawColor) SDL_SetRenderDrawColor;
    decltype(&::SDL_SetWindowSize) SDL_SetWindowSize;
    decltype(&::SDL_StartTextInput) SDL_StartTextInput;
    decltype(&::SDL_UpdateTexture) SDL_UpdateTexture;
    decltype(&::SDL_WaitEventTimeout) SDL_WaitEventTimeout;
};

const SdlVideoCalls* Sdl() {
    return ResolveOnce<SdlVideoCalls>(Sdl2Library(), [](LazyLibrary& l, SdlVideoCalls& c) {
        return VELL_RESOLVE(l, c, SDL_CreateRenderer) &&
               VELL_RESOLVE(l, c, SDL_CreateTexture) &&
               VELL_RESOLVE(l, c, SDL_CreateWindow) &&
               VELL_RESOLVE(l, c, SDL_DestroyRenderer) &&
               VELL_RESOLVE(l, c, SDL_DestroyTexture) &&
               VELL_RESOLVE(l, c, SDL_DestroyWindow) &&
               VELL_RESOLVE(l, c, SDL_GetDesktopDisplayMode) &&
               VELL_RESOLVE(l, c, SDL_GetError) &&
               VELL_RESOLVE(l, c, SDL_GetKeyFromName) &&
               VELL_RESOLVE(l, c, SDL_GetWindowSize) &&
               VELL_RESOLVE(l, c, SDL_InitSubSystem) &&
               VELL_RESOLVE(l, c, SDL_PollEvent) &&
               VELL_RESOLVE(l, c, SDL_PushEvent) &&
               VELL_RESOLVE(l, c, SDL_RaiseWindow) &&
               VELL_RESOLVE(l, c, SDL_RegisterEvents) &&
               VELL_RESOLVE(l, c, SDL_RenderClear) &&
               VELL_RESOLVE(l, c, SDL_RenderCopy) &&
               VELL_RESOLVE(l, c, SDL_RenderPresent) &&
               VELL_RESOLVE(l, c, SDL_RenderSetLogicalSize) &&
               VELL_RESOLVE(l, c, SDL_SetHint) &&
               VELL_RESOLVE(l, c, SDL_SetRenderDrawColor) &&
               VELL_RESOLVE(l, c, SDL_SetWindowSize) &&
               VELL_RESOLVE(l, c, SDL_StartTextInput) &&
               VELL_RESOLVE(l, c, SDL_UpdateTexture) &&
               VELL_RESOLVE(l, c, SDL_WaitEventTimeout);
    });
}

UINT MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return UINT('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return UINT('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F8) return UINT(VK_APP1 + (k - SDLK_F1));
    switch (k) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_F9: return VK_F1;   // soft key 1
    case SDLK_F10: return VK_F2;  // soft key 2
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_AUDIOPLAY: return VK_MEDIA_PLAY_PAUSE;
    case SDLK_AUDIONEXT: return VK_MEDIA_NEXT_TRACK;
    case SDLK_AUDIOPREV: return VK_MEDIA_PREV_TRACK;
    case SDLK_AUDIOSTOP: return VK_MEDIA_STOP;
    case SDLK_VOLUMEUP: return VK_F6;    // the device's volume keys
    case SDLK_VOLUMEDOWN: return VK_F7;
    default: return 0;
    }
}

class SdlBackend : public DisplayBackend {
public:
    explicit SdlBackend(const SdlVideoCalls& sdl) : sdl_(sdl) {}

    bool Open(int width, int height) {
        if (sdl_.SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "vell: SDL video: %s\n", sdl_.SDL_GetError());
            return false;
        }
        // Fit the device screen on the desktop: halve a high-dpi screen when it is too tall.
        SDL_DisplayMode dm;
        int ww = width, wh = height;
        if (sdl_.SDL_GetDesktopDisplayMode(0, &dm) == 0) {
            while (wh > dm.h * 9 / 10 && wh > 200) {
                ww /= 2;
                wh /= 2;
            }
        }
        win_ = sdl_.SDL_CreateWindow(DesktopWindowTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww,
                                     wh, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        if (!win_) {
            std::fprintf(stderr, "vell: SDL window: %s\n", sdl_.SDL_GetError());
            return false;
        }
        // The screen is composed in memory: the software renderer only copies
        // it to the window. An accelerated one would load a GL stack (tens of
        // MB and more threads, often itself in software) for the same copy.
        sdl_.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // nor for the window's own surface
        ren_ = sdl_.SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
        if (!ren_) ren_ = sdl_.SDL_CreateRenderer(win_, -1, 0);
        if (!ren_) {
            std::fprintf(stderr, "vell: SDL renderer: %s\n", sdl_.SDL_GetError());
            return false;
        }
        sdl_.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        Resized(width, height);
        sdl_.SDL_StartTextInput();
        wakeEvent_ = sdl_.SDL_RegisterEvents(1);
        return true;
    }

    ~SdlBackend() override {
        if (tex_) sdl_.SDL_DestroyTexture(tex_);
        if (ren_) sdl_.SDL_DestroyRenderer(ren_);
        if (win_) sdl_.SDL_DestroyWindow(win_);
    }

    void Resized(int width, int height) override {
        if (tex_) sdl_.SDL_DestroyTexture(tex_);
        tex_ = sdl_.SDL_CreateTexture(ren_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        sdl_.SDL_RenderSetLogicalSize(ren_, width, height);
        int ww, wh;
        sdl_.SDL_GetWindowSize(win_, &ww, &wh);
        if ((ww > wh) != (width > height)) sdl_.SDL_SetWindowSize(win_, wh, ww);
        w_ = width;
        h_ = height;
        WindowManager::ScreenDirty() = true;
    }

    void Present(const Surface& s) override {
        if (!tex_ || s.Width() != w_ || s.Height() != h_) return;
        sdl_.SDL_UpdateTexture(tex_, nullptr, s.Row(0), (int)s.Stride());
        sdl_.SDL_SetRenderDrawColor(ren_, 0, 0, 0, 255);
        sdl_.SDL_RenderClear(ren_);
        sdl_.SDL_RenderCopy(ren_, tex_, nullptr, nullptr);
        sdl_.SDL_RenderPresent(ren_);
    }

    bool Pump() override {
        SDL_Event e;
        while (sdl_.SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: {
                // Closing the desktop window closes the program's top-level windows.
                std::vector<HWND> tops;
                {
                    std::lock_guard<WindowLock> g(WindowManager::Lock());
                    for (Window* t : WindowManager::TopLevels())
                        if (!t->messageOnly && !t->owner) tops.push_back(t->Handle());
                }
                for (HWND h : tops) PostMessage(h, WM_CLOSE, 0, 0);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) InputRouter::PenDown(POINT{e.button.x, e.button.y});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) InputRouter::PenUp(POINT{e.button.x, e.button.y});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.state & SDL_BUTTON_LMASK) InputRouter::PenMove(POINT{e.motion.x, e.motion.y});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                UINT vk = MapKey(e.key.keysym.sym);
                if (vk) InputRouter::Key(vk, e.type == SDL_KEYDOWN, e.key.repeat != 0, true);
                break;
            }
            case SDL_TEXTINPUT: {
                // Every printable character, as the keyboard layout makes it
                // (shifted, dead keys, non-ASCII), arrives as WM_CHAR.
                std::u16string t = FromUtf8(e.text.text);
                for (char16_t c : t)
                    if (c >= 0x20 && c != 0x7F) InputRouter::Char(c);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    WindowManager::ScreenDirty() = true;
                break;
            default:
                if (e.type == wakeEvent_) wakePending_ = false;  // the next Wake sends another
                break;
            }
        }
        return true;
    }

    // Any thread: one wake event at a time stands in SDL's queue.
    void Wake() override {
        if (wakeEvent_ == (Uint32)-1 || wakePending_.exchange(true)) return;
        SDL_Event e{};
        e.type = wakeEvent_;
        if (sdl_.SDL_PushEvent(&e) != 1) wakePending_ = false;
    }

    bool Wait(uint64_t ms) override {
        if (wakeEvent_ == (Uint32)-1) return false;
        // Leaves the events in SDL's queue for Pump.
        sdl_.SDL_WaitEventTimeout(nullptr, (int)std::min<uint64_t>(ms, INT32_MAX));
        return true;
    }

    void Raise() override {
        if (win_) sdl_.SDL_RaiseWindow(win_);
    }

private:
    const SdlVideoCalls& sdl_;
    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    SDL_Texture* tex_ = nullptr;
    int w_ = 0, h_ = 0;
    Uint32 wakeEvent_ = (Uint32)-1;
    std::atomic<bool> wakePending_{false};
};

}  // namespace

UINT DeviceKeyForDesktopKey(const char* name) {
    const SdlVideoCalls* sdl = Sdl();
    if (!sdl) return 0;
    SDL_Keycode k = sdl->SDL_GetKeyFromName(name);
    return k == SDLK_UNKNOWN ? 0 : MapKey(k);
}

std::unique_ptr<DisplayBackend> CreateSdlBackend(int width, int height) {
    const SdlVideoCalls* sdl = Sdl();
    if (!sdl) return nullptr;  // the loader said why
    auto b = std::make_unique<SdlBackend>(*sdl);
    if (!b->Open(width, height)) return nullptr;
    return b;
}

}  // namespace vell::ui
