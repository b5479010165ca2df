#include "app/frontend.h"

#include "app/frontend_headless.h"
#include "app/runner.h"
#include "platform/core/log.h"

namespace app {

std::unique_ptr<Frontend> makeFrontend(engine::Engine& e, const RunOptions& opt) {
    if (!opt.headless) engine::logWarn("no window support in this build yet; running headless");
    return std::make_unique<HeadlessFrontend>(e);
}

}  // namespace app
