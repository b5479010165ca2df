#include "app/frontend.h"

#include "app/frontend_headless.h"
#include "app/runner.h"
#include "platform/core/log.h"

namespace app {

std::unique_ptr<Frontend> makeWindowFrontend(engine::Engine& e, const RunOptions& opt);

std::unique_ptr<Frontend> makeFrontend(engine::Engine& e, const RunOptions& opt) {
    // A headless run that wants a screenshot still draws, in an invisible window.
    if (!opt.headless || !opt.screenshot.empty()) {
        if (auto f = makeWindowFrontend(e, opt)) return f;
        engine::logWarn("no window or OpenGL here; running headless");
    }
    return std::make_unique<HeadlessFrontend>(e);
}

}  // namespace app
