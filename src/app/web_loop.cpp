// The browser build's frame loop (see web_loop.h). The page's own part (the save folder kept in
// IndexedDB, the URL's options, sound and sensors unlocked by the first touch) is web/pre.js.
#include "app/web_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

namespace app {

namespace {

WebLoopHooks g_hooks;
bool g_running = false;
std::string g_scene;

// Copies the save folder to IndexedDB when a file in it changed since the last copy; one copy
// at a time, the next one queued behind it. `now`: also when nothing seems to have changed.
EM_JS(void, web_sync_save, (int now), {
    if (Module.rowerekSyncSave) Module.rowerekSyncSave(!!now);
});

void frameCallback() {
    if (!g_running) return;
    if (!g_hooks.frame()) {
        g_running = false;
        emscripten_cancel_main_loop();
        const int rc = g_hooks.finish();
        web_sync_save(1);
        std::printf("rowerek: the run ended with exit code %d\n", rc);
        std::fflush(stdout);
        EM_ASM(
            {
                if (Module.onRunEnded) Module.onRunEnded($0);
            },
            rc);
        return;
    }
    // The page's console tells each scene as it starts: the one window into the game a browser
    // test or a player's bug report has.
    if (std::string now = g_hooks.scene(); now != g_scene) {
        g_scene = now;
        std::printf("rowerek: scene %s\n", g_scene.c_str());
        std::fflush(stdout);
    }
    // The writer commits on its own schedule (at most every 250 ms, at scene changes); what it
    // committed is copied on from here.
    web_sync_save(0);
}

// There is no dependable moment at which a page closes: a page being hidden (another tab, the
// home screen, the tab closing) commits and copies the save then.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden && g_running) {
        g_hooks.flushSave();
        web_sync_save(1);
    }
    return EM_FALSE;
}

}  // namespace

void runWebLoop(WebLoopHooks hooks) {
    g_hooks = std::move(hooks);
    g_running = true;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &onVisibility);
    // The browser calls the frame at its display rate; the stack of main is left behind for good.
    emscripten_set_main_loop(&frameCallback, 0, 1);
}

}  // namespace app

// The page's pagehide handler (web/pre.js) comes here too.
extern "C" EMSCRIPTEN_KEEPALIVE void rowerek_page_hidden() {
    if (!app::g_running) return;
    app::g_hooks.flushSave();
    app::web_sync_save(1);
}
